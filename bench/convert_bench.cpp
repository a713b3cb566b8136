// Cost of Convert on a large input, stage by stage, beside the digest alone.
// The stages around the digest should together cost no more than half the
// digest, and our GB18030 encoding no more than Qt's (ICU's) on the same text;
// the text rule's rate of UTF-16 input shows whether it keeps up with memory.
// Then the memory Convert adds, per byte of the message.

#include "bench/sample_text.h"
#include "digest/digest.h"
#include "digest/message_packing.h"
#include "tests/support/heap_hooks.h"
#include "text/message_bytes.h"
#include "window/convert.h"
#include "window/qt/main_window.h"
#include "window/qt/qt_text.h"
#include "window/qt/text_box.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr qsizetype kTextLength = qsizetype{16} << 20;  // characters

// The mixed sample with the line breaks a text box's lines come with.
[[nodiscard]] QString MakeInput()
{
    const std::u16string text = zentavo::bench::MixedSampleText(static_cast<std::size_t>(kTextLength), u"\n");
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// A line over and over, cut to the benchmark's length.
[[nodiscard]] QString Repeated(const QString& line)
{
    QString text;
    text.reserve(kTextLength + line.size());
    while (text.size() < kTextLength)
        text += line;
    text.truncate(kTextLength);
    return text;
}

// Nothing but Chinese and its punctuation, every character two bytes: the
// encoding's slow path all the way.
[[nodiscard]] QString MakeChineseInput()
{
    return Repeated(QStringLiteral("输入框中的文字转换为摘要，加密后显示在右边。中文字符各占两个字节。"));
}

// Lines of ASCII alone, as English text, code or numbers: the text rule's
// fast path all the way but for the line breaks.
[[nodiscard]] QString MakeAsciiInput()
{
    return Repeated(
        QStringLiteral("The quick brown fox jumps over the lazy dog; 0123456789 ABCDEFGHIJKLMNOPQRSTUVWX\n"));
}

[[nodiscard]] std::string OurBytes(const QString& text) { return zentavo::MessageBytes(zentavo::Utf16(text)); }

// The window and the stages' inputs, made once: filling the box with 16 MiB
// takes longer than any one stage.
struct Setup {
    Setup()
    {
        window.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->setPlainText(MakeInput());
        rawText = Text1()->document()->toRawText();
        bytes = OurBytes(rawText);
        digest = QString::fromStdString(zentavo::DigestText(bytes));
        chineseText = MakeChineseInput();
        asciiText = MakeAsciiInput();
        // The same characters on one line, pasted as a user would, which the
        // box keeps in blocks joined by soft breaks.
        QGuiApplication::clipboard()->setText(QString(rawText).replace(QChar::ParagraphSeparator, u' '));
        oneLine.paste();
    }

    [[nodiscard]] QPlainTextEdit* Text1() { return window.findChild<QPlainTextEdit*>(QStringLiteral("Text1")); }
    [[nodiscard]] QPlainTextEdit* Text2() { return window.findChild<QPlainTextEdit*>(QStringLiteral("Text2")); }

    zentavo::MainWindow window;
    zentavo::TextBox oneLine;
    QString rawText;
    std::string bytes;
    QString digest;
    QString chineseText;
    QString asciiText;
};

Setup& TheSetup()
{
    static Setup setup;
    return setup;
}

void CountBytes(benchmark::State& state, std::size_t bytes = TheSetup().bytes.size())
{
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

// What Convert reads of the box: its text without the soft breaks a long line
// is kept in blocks with, of the mixed text in lines and of the same on one line.
void BM_1_ReadBox(benchmark::State& state, zentavo::TextBox* (*box)())
{
    const zentavo::TextBox& text1 = *box();
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(text1.Text());
    CountBytes(state);
}

// The texts the encoders are timed on: as the box gives it, all Chinese and all ASCII.
const QString& MixedText() { return TheSetup().rawText; }
const QString& ChineseText() { return TheSetup().chineseText; }
const QString& AsciiText() { return TheSetup().asciiText; }

// The encoders' input rate, in bytes of UTF-16 a second.
void CountUtf16(benchmark::State& state, const QString& text)
{
    state.counters["utf16"] = benchmark::Counter(static_cast<double>(text.size()) * sizeof(char16_t),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

// Our one pass: line breaks to CR LF and every character to its GB18030
// bytes, counted first, then written into the padded message as Convert does.
// The label says how many units at a time this build scans ASCII.
void BM_2_MessageBytes(benchmark::State& state, const QString& (*input)())
{
    state.SetLabel("ASCII scanned " + std::to_string(zentavo::AsciiScanUnits()) + " units at a time");
    const std::u16string_view text = zentavo::Utf16(input());
    std::uint64_t size = 0;
    for ([[maybe_unused]] auto _ : state) {
        size = zentavo::MessageBytesLength(text);
        zentavo::PaddedMessage message(static_cast<std::size_t>(size));
        zentavo::WriteMessageBytes(text, message.Bytes());
        benchmark::DoNotOptimize(message.Bytes().data());
    }
    CountBytes(state, static_cast<std::size_t>(size));
    CountUtf16(state, input());
}

// Qt's encoder on the same text, for comparison: it only encodes, leaving
// the line breaks as they are.
void BM_3_QStringEncoder(benchmark::State& state, const QString& (*input)())
{
    const QString& text = input();
    QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) {
        state.SkipWithError("this Qt has no GB18030 encoder");
        return;
    }
    qsizetype size = 0;
    for ([[maybe_unused]] auto _ : state) {
        const QByteArray bytes = encoder.encode(text);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    CountBytes(state, static_cast<std::size_t>(size));
    CountUtf16(state, text);
}

// The padded message filled once; each round copies it in (a memcpy, a few
// ms) and digests it, padding included.
void BM_4_Digest(benchmark::State& state)
{
    const std::string& bytes = TheSetup().bytes;
    for ([[maybe_unused]] auto _ : state) {
        zentavo::PaddedMessage message(bytes.size());
        std::ranges::copy(bytes, message.Bytes().begin());
        benchmark::DoNotOptimize(zentavo::DigestText(std::move(message)));
    }
    CountBytes(state);
}

void BM_5_WriteOutputBox(benchmark::State& state)
{
    QPlainTextEdit* text2 = TheSetup().Text2();
    const QString& digest = TheSetup().digest;
    for ([[maybe_unused]] auto _ : state)
        text2->setPlainText(digest);
    CountBytes(state);
}

void BM_6_ConvertTotal(benchmark::State& state)
{
    Setup& setup = TheSetup();
    auto* convert = setup.window.findChild<QPushButton*>(QStringLiteral("Command1"));
    for ([[maybe_unused]] auto _ : state) {
        setup.Text2()->clear();
        convert->click();
    }
    if (setup.Text2()->toPlainText() != setup.digest)
        state.SkipWithError("Convert wrote a different digest");
    CountBytes(state);
}

BENCHMARK_CAPTURE(BM_1_ReadBox, lines, [] {
    return static_cast<zentavo::TextBox*>(TheSetup().Text1());
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_1_ReadBox, one_line, [] { return &TheSetup().oneLine; })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_2_MessageBytes, mixed, MixedText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_3_QStringEncoder, mixed, MixedText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_2_MessageBytes, chinese, ChineseText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_3_QStringEncoder, chinese, ChineseText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_2_MessageBytes, ascii, AsciiText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_3_QStringEncoder, ascii, AsciiText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_4_Digest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_5_WriteOutputBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_6_ConvertTotal)->Unit(benchmark::kMillisecond);

// The memory one Convert adds while it runs, beyond the box: the copy Qt
// makes of the document's text (two bytes a UTF-16 unit, from Qt's own heap,
// which the count does not see, so it is worked out) and the heap of ours.
void ReportConvertMemory()
{
    Setup& setup = TheSetup();
    const QString& text = setup.rawText;
    const double messageBytes = static_cast<double>(setup.bytes.size());
    const std::size_t before = zentavo::testing::HeapInUse();
    zentavo::testing::ResetHeapPeak();
    const zentavo::ConvertResult result = zentavo::ConvertCopiedText([&] { return zentavo::Utf16(text); });
    const double ours = static_cast<double>(zentavo::testing::HeapPeak() - before);
    const double copy = static_cast<double>(text.size()) * sizeof(char16_t);
    std::printf("\nMemory Convert adds on %lld characters (%.0f message bytes)%s:\n"
                "  our heap (padded message)   %.3fx the message\n"
                "  Qt's copy of the box's text %.3fx the message\n"
                "  together                    %.3fx the message\n",
                static_cast<long long>(text.size()), messageBytes,
                result.digest == setup.digest.toStdString() ? "" : " (A DIFFERENT DIGEST)", ours / messageBytes,
                copy / messageBytes, (ours + copy) / messageBytes);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReportConvertMemory();
    return 0;
}
