// Cost of Convert on a large input, stage by stage, beside the digest alone.
// The stages around the digest should together cost no more than the digest,
// and our GB18030 encoding no more than Qt's (ICU's) on the same text.

#include "bench/sample_text.h"
#include "digest/digest.h"
#include "text/message_bytes.h"
#include "window/qt/main_window.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr qsizetype kTextLength = qsizetype{16} << 20;  // characters

// The mixed sample with the line breaks a text box's lines come with.
[[nodiscard]] QString MakeInput()
{
    const std::u16string text = zentavo::bench::MixedSampleText(static_cast<std::size_t>(kTextLength), u"\n");
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Nothing but Chinese and its punctuation, every character two bytes: the
// encoding's slow path all the way.
[[nodiscard]] QString MakeChineseInput()
{
    const QString line = QStringLiteral("输入框中的文字转换为摘要，加密后显示在右边。中文字符各占两个字节。");
    QString text;
    text.reserve(kTextLength + line.size());
    while (text.size() < kTextLength)
        text += line;
    text.truncate(kTextLength);
    return text;
}

[[nodiscard]] std::string OurBytes(const QString& text)
{
    return zentavo::MessageBytes(
        std::u16string_view(QStringView(text).utf16(), static_cast<std::size_t>(text.size())));
}

// The window and the stages' inputs, made once: filling the box with 16 MiB
// takes longer than any one stage.
struct Setup {
    Setup()
    {
        window.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->setPlainText(MakeInput());
        rawText = text1()->document()->toRawText();
        bytes = OurBytes(rawText);
        digest = QString::fromStdString(zentavo::DigestText(bytes));
        chineseText = MakeChineseInput();
    }

    [[nodiscard]] QPlainTextEdit* text1() { return window.findChild<QPlainTextEdit*>(QStringLiteral("Text1")); }
    [[nodiscard]] QPlainTextEdit* text2() { return window.findChild<QPlainTextEdit*>(QStringLiteral("Text2")); }

    zentavo::MainWindow window;
    QString rawText;
    std::string bytes;
    QString digest;
    QString chineseText;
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

void BM_1_ReadBox(benchmark::State& state)
{
    QTextDocument* document = TheSetup().text1()->document();
    for (auto _ : state)
        benchmark::DoNotOptimize(document->toRawText());
    CountBytes(state);
}

// The texts the encoders are timed on: as the box gives it, and all Chinese.
const QString& MixedText() { return TheSetup().rawText; }
const QString& ChineseText() { return TheSetup().chineseText; }

// Our one pass: line breaks to CR LF and every character to its GB18030 bytes.
void BM_2_MessageBytes(benchmark::State& state, const QString& (*input)())
{
    const QString& text = input();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string bytes = OurBytes(text);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    CountBytes(state, size);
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
    for (auto _ : state) {
        const QByteArray bytes = encoder.encode(text);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    CountBytes(state, static_cast<std::size_t>(size));
}

void BM_4_Digest(benchmark::State& state)
{
    const std::string& bytes = TheSetup().bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(zentavo::DigestText(bytes));
    CountBytes(state);
}

void BM_5_WriteOutputBox(benchmark::State& state)
{
    QPlainTextEdit* text2 = TheSetup().text2();
    const QString& digest = TheSetup().digest;
    for (auto _ : state)
        text2->setPlainText(digest);
    CountBytes(state);
}

void BM_6_ConvertTotal(benchmark::State& state)
{
    Setup& setup = TheSetup();
    auto* convert = setup.window.findChild<QPushButton*>(QStringLiteral("Command1"));
    for (auto _ : state) {
        setup.text2()->clear();
        convert->click();
    }
    if (setup.text2()->toPlainText() != setup.digest)
        state.SkipWithError("Convert wrote a different digest");
    CountBytes(state);
}

BENCHMARK(BM_1_ReadBox)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_2_MessageBytes, mixed, MixedText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_3_QStringEncoder, mixed, MixedText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_2_MessageBytes, chinese, ChineseText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_3_QStringEncoder, chinese, ChineseText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_4_Digest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_5_WriteOutputBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_6_ConvertTotal)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
