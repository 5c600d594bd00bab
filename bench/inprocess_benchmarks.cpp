// SPDX-License-Identifier: GPL-3.0-or-later
// The in-process benchmarks: the picture decoding, the question reading and one step of the test,
// each measured side by side with a floor that does only the work that cannot be avoided.
//
//   inprocess_benchmarks [--work FOLDER] [--quick] [--wall-clock] [Google Benchmark flags]
//
// The decoding and the question reading run under Google Benchmark with their repetitions
// interleaved in random order, so that a slow spell of the machine falls on both sides alike;
// the verdict compares the medians of the repetitions. The test step is timed step by step, ours
// and the floor's taking turns, for its median and its spread. Every time is the benchmark
// thread's own processor time (system time included), which stays steady when other work shares
// the machine; --wall-clock takes the wall clock instead. The big question files are written
// under the work folder (default /tmp) when the program starts and deleted before it ends.

#include "platform/Application.h"
#include "platform/Encoding.h"
#include "platform/Image.h"
#include "platform/Jpeg.h"
#include "src/Unit1.h"
#include "src/Unit2.h"
#include "platform/qt/QtAccess.h"

#include "bench/PlainJpeg.h"
#include "bench/Table.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QWidget>

#include <array>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#ifndef SOURCE_DIR
#error "SOURCE_DIR must name the source tree"
#endif

using platform::Application;
namespace fs = std::filesystem;

namespace {

constexpr int kPictureWidth = 550;
constexpr int kPictureHeight = 450;
constexpr std::size_t kReadBuffer = 64 * 1024;
constexpr std::size_t kBigLine = 10 * 1024 * 1024;
constexpr int kLinesPerTest = quiz::kTestLines;

bool g_quick = false;

// ---------------------------------------------------------------------------------------------
// The question files.

struct QuestionFolder {
    fs::path folder;            // holds Zyx_vopr.txt
    std::size_t testBytes = 0;  // the bytes of the first 60 lines, line ends included
};

std::string ReadWholeFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of the sample question file without their line ends.
std::vector<std::string> SampleLines()
{
    const std::string text = ReadWholeFile(fs::path(SOURCE_DIR) / "sample" / "Zyx_vopr.txt");
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// Writes a question file whose every line is a line of the sample file (its marker first), its
// text repeated up to `lineBytes` bytes; `lineCount` lines, the sample's lines taken in turn, each
// ending in CR LF as in the sample. In UTF-8 the repeats stop at a whole character and spaces fill
// the rest. Returns the number of bytes in the first 60 lines.
std::size_t WriteBigQuestionFile(const fs::path& path, const std::vector<std::string>& sample, bool utf8,
    std::size_t lineBytes, int lineCount)
{
    std::vector<std::string> lines;
    for (const std::string& original : sample) {
        const std::string text = utf8 ? platform::Cp1251ToUtf8(original) : original;
        std::string line;
        line.reserve(lineBytes + 2);
        const std::string marker = text.substr(0, 1);
        const std::string body = text.size() > 1 ? text.substr(1) + " " : std::string(" ");
        line = marker;
        while (line.size() + body.size() <= lineBytes)
            line += body;
        line.append(lineBytes - line.size(), ' ');
        line += "\r\n";
        lines.push_back(std::move(line));
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path.string());
    std::size_t testBytes = 0;
    for (int i = 0; i < lineCount; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i) % lines.size()];
        std::size_t done = 0;
        while (done < line.size()) {
            const ssize_t count = ::write(fd, line.data() + done, line.size() - done);
            if (count <= 0) {
                ::close(fd);
                throw std::runtime_error("cannot write " + path.string());
            }
            done += static_cast<std::size_t>(count);
        }
        if (i < kLinesPerTest)
            testBytes += line.size();
    }
    ::close(fd);
    return testBytes;
}

struct QuestionFiles {
    fs::path root;
    QuestionFolder sample;
    QuestionFolder big;        // 60 lines of 10 MiB, Windows-1251 like the sample
    QuestionFolder bigger;     // the same 60 lines and 60 more after them
    QuestionFolder bigUtf8;    // 60 lines of 10 MiB in UTF-8

    void Create(const fs::path& work)
    {
        std::string pattern = (work / "bench-questions-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a folder under " + work.string());
        root = pattern;
        const std::vector<std::string> lines = SampleLines();
        if (lines.size() != static_cast<std::size_t>(kLinesPerTest))
            throw std::runtime_error("the sample question file should have 60 lines");

        sample.folder = root / "sample";
        fs::create_directory(sample.folder);
        fs::copy_file(fs::path(SOURCE_DIR) / "sample" / "Zyx_vopr.txt", sample.folder / "Zyx_vopr.txt");
        sample.testBytes = fs::file_size(sample.folder / "Zyx_vopr.txt");

        const std::size_t lineBytes = g_quick ? kBigLine / 10 : kBigLine;
        big.folder = root / "big";
        fs::create_directory(big.folder);
        big.testBytes = WriteBigQuestionFile(big.folder / "Zyx_vopr.txt", lines, false, lineBytes, kLinesPerTest);
        bigger.folder = root / "bigger";
        fs::create_directory(bigger.folder);
        bigger.testBytes
            = WriteBigQuestionFile(bigger.folder / "Zyx_vopr.txt", lines, false, lineBytes, 2 * kLinesPerTest);
        bigUtf8.folder = root / "big-utf8";
        fs::create_directory(bigUtf8.folder);
        bigUtf8.testBytes
            = WriteBigQuestionFile(bigUtf8.folder / "Zyx_vopr.txt", lines, true, lineBytes, kLinesPerTest);
    }

    void Remove()
    {
        if (!root.empty()) {
            std::error_code ignored;
            fs::remove_all(root, ignored);
            root.clear();
        }
    }
};

QuestionFiles g_files;

void EnterFolder(const fs::path& folder)
{
    if (::chdir(folder.c_str()) != 0)
        throw std::runtime_error("cannot enter " + folder.string());
}

// Our reading: a test start and the fifteen question blocks, exactly as the course window does.
void BM_QuestionsOurs(benchmark::State& state, const QuestionFolder* folder)
{
    EnterFolder(folder->folder);
    quiz::TestSession session;
    try {
        for (auto _ : state) {
            session.StartTest();
            for (int i = 0; i < quiz::QuestionsPerTest; ++i)
                session.ReadQuestion();
            benchmark::DoNotOptimize(session.Answers[2].data());
        }
    } catch (const platform::Exception& error) {
        state.SkipWithError(error.Message().c_str());
    }
    CloseFile(session.QuestionFile);
    platform::IOResult();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * folder->testBytes));
}

// The floor: open the same file and read() the same bytes through a 64 KiB buffer, nothing more.
void BM_QuestionsFloor(benchmark::State& state, const QuestionFolder* folder)
{
    EnterFolder(folder->folder);
    std::vector<char> buffer(kReadBuffer);
    for (auto _ : state) {
        const int fd = ::open("Zyx_vopr.txt", O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            state.SkipWithError("cannot open the question file");
            break;
        }
        std::size_t total = 0;
        while (total < folder->testBytes) {
            const ssize_t count = ::read(fd, buffer.data(), buffer.size());
            if (count <= 0)
                break;
            total += static_cast<std::size_t>(count);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * folder->testBytes));
}

// ---------------------------------------------------------------------------------------------
// The picture.

std::string g_jpeg;

void BM_DecodeOurs(benchmark::State& state)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kPictureWidth) * kPictureHeight * 3);
    const auto* data = reinterpret_cast<const unsigned char*>(g_jpeg.data());
    for (auto _ : state) {
        const int code = platform::JpegDecodeRgb(data, g_jpeg.size(), pixels.data(),
            static_cast<std::size_t>(kPictureWidth) * 3, kPictureWidth, kPictureHeight);
        if (code != 0) {
            state.SkipWithError("the picture did not decode");
            break;
        }
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

void BM_DecodeFloor(benchmark::State& state)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kPictureWidth) * kPictureHeight * 3);
    const auto* data = reinterpret_cast<const unsigned char*>(g_jpeg.data());
    for (auto _ : state) {
        if (!bench::PlainJpegDecode(data, g_jpeg.size(), pixels.data(), static_cast<std::size_t>(kPictureWidth) * 3,
                kPictureWidth, kPictureHeight)) {
            state.SkipWithError("the picture did not decode");
            break;
        }
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

// The picture control's whole path to its first paint: the picture is loaded (its header read),
// and the control is painted, which decodes it into a new bitmap and draws that.
void BM_PictureOurs(benchmark::State& state)
{
    platform::TImage image;
    QtWidget(&image)->resize(kPictureWidth, kPictureHeight);
    QImage target(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.LoadPicture(g_jpeg);
        QtWidget(&image)->render(&target, QPoint(), QRegion(), QWidget::RenderFlags());
        if (!image.Decoded()) {
            state.SkipWithError("the picture was not decoded at its paint");
            break;
        }
        benchmark::DoNotOptimize(target.constBits());
    }
}

// The floor of that path: a new bitmap, the plain decoding into it, and one drawing of it.
void BM_PictureFloor(benchmark::State& state)
{
    QImage target(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    const auto* data = reinterpret_cast<const unsigned char*>(g_jpeg.data());
    for (auto _ : state) {
        QImage bitmap(kPictureWidth, kPictureHeight, QImage::Format_RGB888);
        bench::PlainJpegDecode(data, g_jpeg.size(), bitmap.bits(), static_cast<std::size_t>(bitmap.bytesPerLine()),
            kPictureWidth, kPictureHeight);
        QPainter painter(&target);
        painter.drawImage(0, 0, bitmap);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

// ---------------------------------------------------------------------------------------------
// Collecting the repetitions.

// Passes every report on to the console and keeps the time per iteration of each repetition.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    explicit CollectingReporter(bool cpuTime)
        : m_cpuTime(cpuTime)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
                const double total = m_cpuTime ? run.cpu_accumulated_time : run.real_accumulated_time;
                m_samples[run.run_name.function_name].push_back(total / static_cast<double>(run.iterations));
            }
            if (run.error_occurred)
                m_errors.push_back(run.run_name.function_name + ": " + run.error_message);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double Median(const std::string& name) const
    {
        auto found = m_samples.find(name);
        return found == m_samples.end() ? std::nan("") : bench::Median(found->second);
    }

    const std::vector<std::string>& Errors() const { return m_errors; }

private:
    bool m_cpuTime;
    std::map<std::string, std::vector<double>> m_samples;
    std::vector<std::string> m_errors;
};

std::string Throughput(std::size_t bytes, double seconds)
{
    return bench::Format("%.2f GB/s", static_cast<double>(bytes) / seconds * 1e-9);
}

// ---------------------------------------------------------------------------------------------
// One step of the test.

// The clock of the step timings: the thread's own processor time, which a busy machine does not
// stretch by running something else meanwhile, or the wall clock.
double Now(bool cpuTime)
{
    timespec now {};
    clock_gettime(cpuTime ? CLOCK_THREAD_CPUTIME_ID : CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Lets the windows handle what the step posted, above all the repaint of the changed texts.
void Flush()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Counts the paints of a widget, to make sure that each timed step really repainted.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    long paints = 0;
};

struct StepResult {
    std::vector<double> oursClick, oursStep, floorClick, floorStep;
    long oursPaints = 0, floorPaints = 0;
};

// Times "Дальше" (score, read, show) against the floor: the same four texts put straight into the
// same Qt widgets, already decoded. Both sides take turns, step by step, and both include the
// repaint that follows. A test starts through the window's show handler, untimed; its fifteenth
// press, which grades the test, is not timed either.
StepResult MeasureSteps(const QuestionFolder& folder, int rounds, bool cpuTime)
{
    EnterFolder(folder.folder);

    // The texts of the fifteen questions, as the window shows them, for the floor.
    struct Texts {
        QString question;
        std::array<QString, 3> options;
    };
    std::vector<Texts> texts;
    quiz::TestSession session;
    session.StartTest();
    for (int i = 0; i < quiz::QuestionsPerTest; ++i) {
        session.ReadQuestion();
        Texts t;
        t.question = QString::fromStdString(" Вопрос №" + std::to_string(session.QuestionNumber) + ". " + session.QuestionText);
        for (int k = 0; k < 3; ++k)
            t.options[k] = QString::fromStdString(session.Answers[k]);
        texts.push_back(std::move(t));
    }
    session.EndTest();

    auto* label = static_cast<QLabel*>(QtWidget(Form2->Label1));
    std::array<QRadioButton*, 3> radios = {
        static_cast<QRadioButton*>(QtWidget(Form2->RadioButton1)),
        static_cast<QRadioButton*>(QtWidget(Form2->RadioButton2)),
        static_cast<QRadioButton*>(QtWidget(Form2->RadioButton3)),
    };
    PaintCounter counter;
    label->installEventFilter(&counter);

    Form2->PageControl1->SetPageIndex(2);
    Form2->Show();
    Form2->RadioButton1->SetChecked(true);
    for (int i = 0; i < 5; ++i)
        Flush();

    StepResult result;
    for (int round = 0; round < rounds; ++round) {
        Form2->FormShow();
        Flush();
        for (int step = 1; step < quiz::QuestionsPerTest; ++step) {
            long before = counter.paints;
            double t0 = Now(cpuTime);
            Form2->Button2->Click();
            double t1 = Now(cpuTime);
            Flush();
            double t2 = Now(cpuTime);
            result.oursClick.push_back(t1 - t0);
            result.oursStep.push_back(t2 - t0);
            result.oursPaints += counter.paints > before ? 1 : 0;

            // A question other than the two on either side, so that every text really changes.
            const Texts& t = texts[static_cast<std::size_t>(step + 7) % texts.size()];
            before = counter.paints;
            t0 = Now(cpuTime);
            label->setText(t.question);
            for (int k = 0; k < 3; ++k)
                radios[k]->setText(t.options[k]);
            t1 = Now(cpuTime);
            Flush();
            t2 = Now(cpuTime);
            result.floorClick.push_back(t1 - t0);
            result.floorStep.push_back(t2 - t0);
            result.floorPaints += counter.paints > before ? 1 : 0;
        }
        Form2->Button2->Click();
        Flush();
    }
    label->removeEventFilter(&counter);
    Form2->Hide();
    Flush();
    return result;
}

std::string Spread(const std::vector<double>& samples)
{
    return bench::Duration(bench::Median(samples)) + " (p10 " + bench::Duration(bench::Quantile(samples, 0.1))
        + ", p90 " + bench::Duration(bench::Quantile(samples, 0.9)) + ")";
}

}

int main(int argc, char** argv)
{
    // Our own options come first; the rest goes to Google Benchmark.
    fs::path work = "/tmp";
    bool cpuTime = true;
    std::vector<char*> rest = { argv[0] };
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            g_quick = true;
        else if (std::strcmp(argv[i], "--wall-clock") == 0)
            cpuTime = false;
        else if (std::strcmp(argv[i], "--work") == 0 && i + 1 < argc)
            work = argv[++i];
        else
            rest.push_back(argv[i]);
    }
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    rest.push_back(interleave.data());
    int benchmarkArgc = static_cast<int>(rest.size());
    rest.push_back(nullptr);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const fs::path start = fs::current_path();

    int qtArgc = 1;
    platform::TApplication application(qtArgc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    // An error box would wait for a click that never comes: every error is printed instead.
    bool failed = false;
    Application->OnException = [&failed](const std::string& text) {
        std::fprintf(stderr, "error: %s\n", text.c_str());
        failed = true;
    };

    {
        QFile picture(QStringLiteral(":/background.jpg"));
        if (!picture.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "the picture is not among the resources\n");
            return 2;
        }
        const QByteArray bytes = picture.readAll();
        g_jpeg.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }

    int status = 0;
    try {
        std::fprintf(stderr, "writing the question files under %s ...\n", work.c_str());
        g_files.Create(work);

        const int fast = g_quick ? 5 : 15;
        const int slow = g_quick ? 3 : 7;
        benchmark::RegisterBenchmark("decode/ours", BM_DecodeOurs)->Repetitions(fast)->MinTime(0.05)->UseRealTime();
        benchmark::RegisterBenchmark("decode/floor", BM_DecodeFloor)->Repetitions(fast)->MinTime(0.05)->UseRealTime();
        benchmark::RegisterBenchmark("picture/ours", BM_PictureOurs)->Repetitions(fast)->MinTime(0.05)->UseRealTime();
        benchmark::RegisterBenchmark("picture/floor", BM_PictureFloor)->Repetitions(fast)->MinTime(0.05)->UseRealTime();
        benchmark::RegisterBenchmark("questions-sample/ours", BM_QuestionsOurs, &g_files.sample)
            ->Repetitions(fast)->MinTime(0.05)->UseRealTime();
        benchmark::RegisterBenchmark("questions-sample/floor", BM_QuestionsFloor, &g_files.sample)
            ->Repetitions(fast)->MinTime(0.05)->UseRealTime();
        benchmark::RegisterBenchmark("questions-big/ours", BM_QuestionsOurs, &g_files.big)
            ->Repetitions(slow)->MinTime(0.01)->UseRealTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("questions-big/floor", BM_QuestionsFloor, &g_files.big)
            ->Repetitions(slow)->MinTime(0.01)->UseRealTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("questions-bigger/ours", BM_QuestionsOurs, &g_files.bigger)
            ->Repetitions(slow)->MinTime(0.01)->UseRealTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("questions-big-utf8/ours", BM_QuestionsOurs, &g_files.bigUtf8)
            ->Repetitions(slow)->MinTime(0.01)->UseRealTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("questions-big-utf8/floor", BM_QuestionsFloor, &g_files.bigUtf8)
            ->Repetitions(slow)->MinTime(0.01)->UseRealTime()->Unit(benchmark::kMillisecond);

        benchmark::Initialize(&benchmarkArgc, rest.data());
        CollectingReporter reporter(cpuTime);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        for (const std::string& error : reporter.Errors()) {
            std::fprintf(stderr, "benchmark error: %s\n", error.c_str());
            status = 1;
        }

        std::fprintf(stderr, "timing the test steps ...\n");
        const StepResult steps = MeasureSteps(g_files.sample, g_quick ? 10 : 60, cpuTime);
        std::fprintf(stderr, "steps: ours %zu (%ld repainted the question), floor %zu (%ld repainted)\n",
            steps.oursStep.size(), steps.oursPaints, steps.floorStep.size(), steps.floorPaints);
        ::chdir(start.c_str());
        g_files.Remove();

        using bench::Goal;
        auto row = [&](const std::string& title, const std::string& ours, const std::string& floor, Goal goal,
                       double target, bool throughput, const QuestionFolder* folder) {
            const double a = reporter.Median(ours);
            const double b = reporter.Median(floor);
            std::string oursText = bench::Duration(a);
            std::string floorText = bench::Duration(b);
            double ratio = a / b;
            if (throughput) {
                oursText += " = " + Throughput(folder->testBytes, a);
                floorText += " = " + Throughput(folder->testBytes, b);
                ratio = b / a; // our throughput as a share of the floor's
            }
            bench::PrintRow(title, oursText, floorText, ratio, goal, target);
        };
        row("2. decode background.jpg (JpegDecodeRgb)", "decode/ours", "decode/floor", Goal::AtMost, 1.1, false,
            nullptr);
        row("2. TImage load + first paint", "picture/ours", "picture/floor", Goal::AtMost, 1.1, false, nullptr);
        row("3. StartTest + 15 ReadQuestion, sample file (throughput share)", "questions-sample/ours",
            "questions-sample/floor", Goal::None, 0, true, &g_files.sample);
        const std::string lines = g_quick ? "60 x 1 MiB lines" : "60 x 10 MiB lines";
        row("3. StartTest + 15 ReadQuestion, " + lines + " cp1251 (throughput share)", "questions-big/ours",
            "questions-big/floor", Goal::None, 0, true, &g_files.big);
        row("3. same, " + lines + " UTF-8 (throughput share)", "questions-big-utf8/ours", "questions-big-utf8/floor",
            Goal::None, 0, true, &g_files.bigUtf8);
        row("3. file twice as long: time vs the 60-line file", "questions-bigger/ours", "questions-big/ours",
            Goal::AtMost, 1.1, false, nullptr);
        bench::PrintRow("4. test step (Button2 click + repaint)", Spread(steps.oursStep), Spread(steps.floorStep),
            bench::Median(steps.oursStep) / bench::Median(steps.floorStep), Goal::None, 0);
        bench::PrintRow("4. test step, click alone (no repaint)", Spread(steps.oursClick), Spread(steps.floorClick),
            bench::Median(steps.oursClick) / bench::Median(steps.floorClick), Goal::None, 0);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        status = 2;
    }
    ::chdir(start.c_str());
    g_files.Remove();
    benchmark::Shutdown();
    Application->DestroyForms();
    return failed ? 1 : status;
}
