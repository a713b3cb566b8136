// Cost of Convert on a large input, stage by stage, beside the digest alone.
// The stages around the digest should together cost no more than the digest.

#include "digest/digest.h"
#include "window/qt/main_window.h"
#include "window/qt/text_bytes.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

namespace {

constexpr qsizetype kTextLength = qsizetype{16} << 20;  // characters
constexpr int kLinesPerChineseLine = 8;

// Lines of 80 characters with their breaks, one in every eight in Chinese
// mixed with ASCII, as pasted text of mostly English with some Chinese.
[[nodiscard]] QString MakeInput()
{
    const QString ascii = QStringLiteral(
        "The quick brown fox jumps over the lazy dog; 0123456789 ABCDEFGHIJKLMNOPQRSTUVWX");
    const QString chinese = QStringLiteral(
        "输入框中的文字转换为MD5摘要, MD5加密后显示在右边. 中文字符各占两个字节, 英文字符各占一个字节. 换行是回车加换行");
    QString text;
    text.reserve(kTextLength + 200);
    for (int line = 0; text.size() < kTextLength; ++line) {
        text += line % kLinesPerChineseLine == 0 ? chinese : ascii;
        text += u'\n';
    }
    text.truncate(kTextLength);
    return text;
}

// The window and the stages' inputs, made once: filling the box with 16 MiB
// takes longer than any one stage.
struct Setup {
    Setup()
    {
        window.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->setPlainText(MakeInput());
        rawText = text1()->document()->toRawText();
        text = zentavo::WithCrLfLineBreaks(rawText);
        bytes = zentavo::TextBytes(text);
        digest = QString::fromStdString(zentavo::DigestText(std::string_view(
            bytes.constData(), static_cast<std::size_t>(bytes.size()))));
    }

    [[nodiscard]] QPlainTextEdit* text1() { return window.findChild<QPlainTextEdit*>(QStringLiteral("Text1")); }
    [[nodiscard]] QPlainTextEdit* text2() { return window.findChild<QPlainTextEdit*>(QStringLiteral("Text2")); }

    zentavo::MainWindow window;
    QString rawText;
    QString text;
    QByteArray bytes;
    QString digest;
};

Setup& TheSetup()
{
    static Setup setup;
    return setup;
}

void CountBytes(benchmark::State& state)
{
    state.SetBytesProcessed(state.iterations() * TheSetup().bytes.size());
}

void BM_1_ReadBox(benchmark::State& state)
{
    QTextDocument* document = TheSetup().text1()->document();
    for (auto _ : state)
        benchmark::DoNotOptimize(document->toRawText());
    CountBytes(state);
}

void BM_2_LineBreaksToCrLf(benchmark::State& state)
{
    const QString& rawText = TheSetup().rawText;
    for (auto _ : state) {
        // Each round gets a text of its own, as Convert gets one from the box.
        state.PauseTiming();
        QString text = rawText;
        text.detach();
        state.ResumeTiming();
        benchmark::DoNotOptimize(zentavo::WithCrLfLineBreaks(std::move(text)));
    }
    CountBytes(state);
}

void BM_3_EncodeGb18030(benchmark::State& state)
{
    const QString& text = TheSetup().text;
    for (auto _ : state)
        benchmark::DoNotOptimize(zentavo::TextBytes(text));
    CountBytes(state);
}

void BM_4_Digest(benchmark::State& state)
{
    const QByteArray& bytes = TheSetup().bytes;
    const std::string_view message(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(zentavo::DigestText(message));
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
BENCHMARK(BM_2_LineBreaksToCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_3_EncodeGb18030)->Unit(benchmark::kMillisecond);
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
