// Runs a fuzz target once over stored inputs: every file (names starting with '.' excepted) of the
// folders and files given, in name order, so that the corpus and every regression input are a test in
// each build, sanitizers included. An input that breaks the target's invariant aborts the run; one that
// takes longer than the limit (--limit-seconds, 2 by default) fails it, and a watchdog ends a run that
// hangs, naming the input.

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

char currentInput[4096] = "(none)";

void hung(int)
{
    const char prefix[] = "replay: the input did not finish: ";
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, prefix, sizeof prefix - 1);
    written = write(STDERR_FILENO, currentInput, std::strlen(currentInput));
    written = write(STDERR_FILENO, "\n", 1);
    _exit(3);
}

QStringList inputsBelow(const QString &path)
{
    QStringList inputs;
    if (QFileInfo(path).isFile())
        return {path};
    QDirIterator files(path, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (!files.fileName().startsWith(QLatin1Char('.')))
            inputs.append(file);
    }
    inputs.sort();
    return inputs;
}

} // namespace

int main(int argc, char **argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    double limitSeconds = 2;
    QStringList inputs;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QLatin1String("--limit-seconds="))) {
            limitSeconds = argument.mid(16).toDouble();
            continue;
        }
        if (!QFileInfo::exists(argument)) {
            std::fprintf(stderr, "replay: no such folder or file: %s\n", argv[i]);
            return 2;
        }
        inputs += inputsBelow(argument);
    }
    if (inputs.isEmpty()) {
        std::fprintf(stderr, "replay: no inputs\n");
        return 2;
    }

    std::signal(SIGALRM, hung);
    int slow = 0;
    for (const QString &input : inputs) {
        QFile file(input);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "replay: cannot read %s\n", qPrintable(input));
            return 2;
        }
        const QByteArray bytes = file.readAll();
        std::snprintf(currentInput, sizeof currentInput, "%s", qPrintable(input));
        alarm(unsigned(limitSeconds * 10) + 1);
        QElapsedTimer timer;
        timer.start();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        alarm(0);
        if (seconds > limitSeconds) {
            std::fprintf(stderr, "replay: %s took %.2f s, past the limit of %.2f s\n", qPrintable(input), seconds,
                         limitSeconds);
            ++slow;
        }
    }
    std::printf("replay: %lld inputs, %d past the time limit\n", qlonglong(inputs.size()), slow);
    return slow == 0 ? 0 : 1;
}
