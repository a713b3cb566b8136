// A paste of a long text into the input box. Each box is shown, as large as
// the window's input box and wrapping as it does, and the paste is timed until
// the box has painted.
// - Mixed text in 55-character lines, three ways in the same run: the
//   program's box (TextBox), Qt's own paste into a bare QPlainTextEdit, and one
//   QTextCursor::insertText of the clipboard's text into a bare box, the least
//   a paste can do; each way's median is printed beside the single insert's.
// - One line with no break opportunity in it (ASCII letters and digits, or
//   Chinese without punctuation) against the same characters in 55-character
//   lines, into the program's box; each line's median is printed beside the
//   lines'. A bare box would take days for the longest line.
//
// QT_QPA_PLATFORM=offscreen paste_bench --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true

#include "bench/sample_text.h"
#include "window/qt/main_window.h"
#include "window/qt/text_box.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Lines of 55 characters, line break included: short lines cost the document
// the most, since it keeps a block for each.
constexpr qsizetype kLineLength = 55;

// What a text is made of.
enum class Sample {
    Mixed,    // the programs' common sample: mostly English, some Chinese, spaces
    Ascii,    // letters and digits, as in a base64 blob or a token
    Chinese,  // Chinese characters without punctuation
};

// How a text is laid out.
enum class Shape {
    Lines,    // a line break in place of every 55th character
    OneLine,  // no line break at all
};

[[nodiscard]] QString MakePasteText(qsizetype length, Sample sample, Shape shape)
{
    QString text;
    text.reserve(length);
    if (sample == Sample::Mixed) {
        const std::u16string flowing = zentavo::bench::MixedSampleText(static_cast<std::size_t>(length), u"");
        text = QString::fromUtf16(flowing.data(), static_cast<qsizetype>(flowing.size()));
    } else {
        const QString unit =
            sample == Sample::Ascii
                ? QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
                : QStringLiteral(
                      "输入框中的文字转换为摘要加密后显示在右边中文字符各占两个字节英文字符各占一个字节换行是回车加换行");
        while (text.size() < length)
            text += unit;
        text.truncate(length);
    }
    if (shape == Shape::Lines) {
        for (qsizetype at = kLineLength - 1; at < text.size(); at += kLineLength)
            text[at] = u'\n';
    }
    return text;
}

// The input box's size and wrapping, from the window itself.
struct BoxShape {
    QSize size;
    QPlainTextEdit::LineWrapMode wrap = QPlainTextEdit::WidgetWidth;
    Qt::ScrollBarPolicy verticalScrollBar = Qt::ScrollBarAsNeeded;
};

[[nodiscard]] const BoxShape& InputBoxShape()
{
    static const BoxShape shape = [] {
        const zentavo::MainWindow window;
        const auto* text1 = window.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
        return BoxShape{text1->size(), text1->lineWrapMode(), text1->verticalScrollBarPolicy()};
    }();
    return shape;
}

// The clipboard holds the text asked for, made once until another is asked for.
void FillClipboard(qsizetype length, Sample sample, Shape shape)
{
    static std::tuple<qsizetype, Sample, Shape> filled{-1, Sample::Mixed, Shape::Lines};
    if (filled != std::tuple(length, sample, shape)) {
        QGuiApplication::clipboard()->setText(MakePasteText(length, sample, shape));
        filled = {length, sample, shape};
    }
}

template <typename Box>
[[nodiscard]] std::unique_ptr<Box> MakeBox()
{
    const BoxShape& shape = InputBoxShape();
    auto box = std::make_unique<Box>();
    box->resize(shape.size);
    box->setLineWrapMode(shape.wrap);
    box->setVerticalScrollBarPolicy(shape.verticalScrollBar);
    box->show();
    QCoreApplication::processEvents();
    return box;
}

// Pastes the clipboard into a new, empty box each round; making the box and
// throwing the full one away are not timed.
template <typename Box, typename Paste>
void TimePaste(benchmark::State& state, Sample sample, Shape shape, Paste paste)
{
    const qsizetype length = state.range(0) << 20;
    FillClipboard(length, sample, shape);
    qsizetype pasted = 0;
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Box> box = MakeBox<Box>();
        state.ResumeTiming();
        paste(*box);
        QCoreApplication::processEvents();
        state.PauseTiming();
        if constexpr (std::is_same_v<Box, zentavo::TextBox>)
            pasted = box->Text().size();
        else
            pasted = box->document()->characterCount() - 1;
        box.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (pasted != length)
        state.SkipWithError("the box holds more or fewer characters than were pasted");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(length) * std::int64_t{sizeof(char16_t)});
}

void PasteIntoTextBox(zentavo::TextBox& box) { box.paste(); }

void BM_Paste_TextBox(benchmark::State& state)
{
    TimePaste<zentavo::TextBox>(state, Sample::Mixed, Shape::Lines, PasteIntoTextBox);
}

void BM_Paste_QtOwn(benchmark::State& state)
{
    TimePaste<QPlainTextEdit>(state, Sample::Mixed, Shape::Lines, [](QPlainTextEdit& box) { box.paste(); });
}

void BM_Paste_OneInsertText(benchmark::State& state)
{
    TimePaste<QPlainTextEdit>(state, Sample::Mixed, Shape::Lines, [](QPlainTextEdit& box) {
        QTextCursor cursor = box.textCursor();
        cursor.insertText(QGuiApplication::clipboard()->text());
    });
}

template <Sample TextSample, Shape TextShape>
void BM_Paste_Shape(benchmark::State& state)
{
    TimePaste<zentavo::TextBox>(state, TextSample, TextShape, PasteIntoTextBox);
}

// Mi characters of the three ways: the paste should be no slower than 1.15
// single inserts.
void PasteSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(16)->Arg(64)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
}

// Mi characters of one line against lines: one line should be no slower than
// 1.5 times the lines.
void LineSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1)->Arg(16)->Arg(64)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
}

BENCHMARK(BM_Paste_TextBox)->Apply(PasteSizes);
BENCHMARK(BM_Paste_QtOwn)->Apply(PasteSizes);
BENCHMARK(BM_Paste_OneInsertText)->Apply(PasteSizes);
BENCHMARK(BM_Paste_Shape<Sample::Ascii, Shape::Lines>)->Name("BM_Paste_Lines/ascii")->Apply(LineSizes);
BENCHMARK(BM_Paste_Shape<Sample::Ascii, Shape::OneLine>)->Name("BM_Paste_OneLine/ascii")->Apply(LineSizes);
BENCHMARK(BM_Paste_Shape<Sample::Chinese, Shape::Lines>)->Name("BM_Paste_Lines/chinese")->Apply(LineSizes);
BENCHMARK(BM_Paste_Shape<Sample::Chinese, Shape::OneLine>)->Name("BM_Paste_OneLine/chinese")->Apply(LineSizes);

[[nodiscard]] double Median(std::vector<double> times)
{
    std::ranges::sort(times);
    const std::size_t middle = times.size() / 2;
    return times.size() % 2 != 0 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

// The console's report, and each run's time gathered by what it pasted, for
// the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // In plain text, as the log of a long run is read.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_seconds[run.run_name.function_name + "/" + run.run_name.args].push_back(run.GetAdjustedRealTime());
        }
    }

    void PrintRatios() const
    {
        for (const char* size : {"16", "64"}) {
            const std::string single = "BM_Paste_OneInsertText/" + std::string(size);
            if (!m_seconds.contains(single))
                continue;
            std::printf("\nPaste of %s Mi characters in lines, medians against one insertText (%.2f s):\n", size,
                        Median(m_seconds.at(single)));
            for (const char* way : {"BM_Paste_TextBox", "BM_Paste_QtOwn", "BM_Paste_OneInsertText"})
                PrintAgainst(way + std::string("/") + size, single);
        }
        for (const char* sample : {"ascii", "chinese"}) {
            for (const char* size : {"1", "16", "64"}) {
                const std::string lines = "BM_Paste_Lines/" + std::string(sample) + "/" + size;
                if (!m_seconds.contains(lines))
                    continue;
                std::printf("\nPaste of %s Mi characters, %s, medians against 55-character lines (%.3f s):\n", size,
                            sample, Median(m_seconds.at(lines)));
                PrintAgainst("BM_Paste_OneLine/" + std::string(sample) + "/" + size, lines);
            }
        }
    }

private:
    void PrintAgainst(const std::string& way, const std::string& base) const
    {
        if (!m_seconds.contains(way))
            return;
        const double seconds = Median(m_seconds.at(way));
        std::printf("  %-32s %7.3f s  %.3fx\n", way.c_str(), seconds, seconds / Median(m_seconds.at(base)));
    }

    // what was pasted (the benchmark's name and size), then the times of its runs
    std::map<std::string, std::vector<double>> m_seconds;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatios();
    return 0;
}
