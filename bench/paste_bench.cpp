// A paste of a long text into the input box, three ways in the same run:
// the program's box (TextBox), Qt's own paste into a bare QPlainTextEdit, and
// one QTextCursor::insertText of the clipboard's text into a bare box, the
// least a paste can do. Each box is shown, as large as the window's input box
// and wrapping as it does, and the paste is timed until the box has painted.
// At the end, each way's median beside the single insert's.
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
#include <utility>
#include <vector>

namespace {

// Lines of 55 characters, line break included, cut from the mixed sample:
// short lines cost the document the most, since it keeps a block for each.
constexpr qsizetype kLineLength = 55;

[[nodiscard]] QString MakePasteText(qsizetype length)
{
    const std::u16string flowing = zentavo::bench::MixedSampleText(static_cast<std::size_t>(length), u"");
    const QStringView from(flowing.data(), static_cast<qsizetype>(flowing.size()));
    QString text;
    text.reserve(length + kLineLength);
    for (qsizetype at = 0; text.size() < length; at += kLineLength - 1) {
        text += from.mid(at, kLineLength - 1);
        text += u'\n';
    }
    text.truncate(length);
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

// The clipboard holds the text of the size asked for, made once for each size.
void FillClipboard(qsizetype length)
{
    static qsizetype filled = -1;
    if (filled != length) {
        QGuiApplication::clipboard()->setText(MakePasteText(length));
        filled = length;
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
void TimePaste(benchmark::State& state, Paste paste)
{
    const qsizetype length = state.range(0) << 20;
    FillClipboard(length);
    qsizetype pasted = 0;
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Box> box = MakeBox<Box>();
        state.ResumeTiming();
        paste(*box);
        QCoreApplication::processEvents();
        state.PauseTiming();
        pasted = box->document()->characterCount() - 1;
        box.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    if (pasted != length)
        state.SkipWithError("the box holds more or fewer characters than were pasted");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(length) * std::int64_t{sizeof(char16_t)});
}

void BM_Paste_TextBox(benchmark::State& state)
{
    TimePaste<zentavo::TextBox>(state, [](zentavo::TextBox& box) { box.paste(); });
}

void BM_Paste_QtOwn(benchmark::State& state)
{
    TimePaste<QPlainTextEdit>(state, [](QPlainTextEdit& box) { box.paste(); });
}

void BM_Paste_OneInsertText(benchmark::State& state)
{
    TimePaste<QPlainTextEdit>(state, [](QPlainTextEdit& box) {
        QTextCursor cursor = box.textCursor();
        cursor.insertText(QGuiApplication::clipboard()->text());
    });
}

// Mi characters: the sizes the paste should be no slower than 1.15 single inserts at.
void PasteSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(16)->Arg(64)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
}

BENCHMARK(BM_Paste_TextBox)->Apply(PasteSizes);
BENCHMARK(BM_Paste_QtOwn)->Apply(PasteSizes);
BENCHMARK(BM_Paste_OneInsertText)->Apply(PasteSizes);

// The console's report, and each paste's median time gathered by size, for
// the ratios to the single insert at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // In plain text, as the log of a long run is read.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_seconds[run.run_name.args][run.run_name.function_name].push_back(run.GetAdjustedRealTime());
        }
    }

    void PrintRatios() const
    {
        for (const auto& [size, ways] : m_seconds) {
            const auto single = ways.find("BM_Paste_OneInsertText");
            if (single == ways.end())
                continue;
            std::printf("\nPaste of %s Mi characters, medians against one insertText (%.2f s):\n", size.c_str(),
                        Median(single->second));
            for (const auto& [way, times] : ways)
                std::printf("  %-24s %6.2f s  %.3fx\n", way.c_str(), Median(times),
                            Median(times) / Median(single->second));
        }
    }

private:
    [[nodiscard]] static double Median(std::vector<double> times)
    {
        std::ranges::sort(times);
        const std::size_t middle = times.size() / 2;
        return times.size() % 2 != 0 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    }

    // size, then way, then the times of its runs
    std::map<std::string, std::map<std::string, std::vector<double>>> m_seconds;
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
