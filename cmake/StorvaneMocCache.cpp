// Runs moc through a cache of its output, as ccache does for the compiler.
//
// Usage: storvane-moc-cache <cache folder> <source root> <build folder> <moc> <moc arguments...>
//
// Moc runs on every build from a fresh clone and nothing else keeps its output, so on a warm compiler cache
// it was the largest part of a build. An entry is found by moc itself, the arguments (with the source root
// written as a placeholder, so that clones in other folders share entries), and the contents of the header
// and of the predefined macros. An entry keeps a few versions of moc's output, each with the contents of
// every file that moc read for it (its dependency file); a version is used only while each of those files
// still has those contents. When none matches, moc runs and its output is added as the newest version.
// Moc's messages are kept with each version and shown again on a hit.
//
// The build compiles this program before any target's moc step, and runs it once for every header that
// moc reads. It links nothing but the C++ runtime and OpenSSL's digests, so that it starts in a millisecond
// or two: most of a hit's time is reading the files of the manifest.

#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string rootMark = "@STORVANE_ROOT@";
const std::string buildMark = "@STORVANE_BUILD@";
const std::string outputMark = "@STORVANE_MOC_OUTPUT@";
const std::string predefsMark = "@STORVANE_MOC_PREDEFS@";
constexpr auto staleAge = std::chrono::hours(30 * 24);
// Versions of one key: enough for the branches that a machine builds side by side.
constexpr size_t keptVersions = 8;

bool readFile(const std::string &path, std::string *contents)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    contents->clear();
    struct stat status;
    if (fstat(descriptor, &status) == 0 && status.st_size > 0)
        contents->reserve(size_t(status.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count > 0) {
            contents->append(buffer, size_t(count));
        } else if (count == 0) {
            close(descriptor);
            return true;
        } else if (errno != EINTR) {
            close(descriptor);
            return false;
        }
    }
}

bool writeFile(const std::string &path, const std::string &contents)
{
    FILE *stream = std::fopen(path.c_str(), "wb");
    if (!stream)
        return false;
    const bool written = std::fwrite(contents.data(), 1, contents.size(), stream) == contents.size();
    return std::fclose(stream) == 0 && written;
}

void writeAll(FILE *stream, const std::string &bytes)
{
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}

std::string hex(const unsigned char *bytes, unsigned int size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (unsigned int index = 0; index < size; ++index) {
        text.push_back(digits[bytes[index] >> 4]);
        text.push_back(digits[bytes[index] & 15]);
    }
    return text;
}

// SHA-256 in lower-case hexadecimal, fed piece by piece.
class Digest
{
public:
    Digest()
        : context_(EVP_MD_CTX_new())
    {
        EVP_DigestInit_ex(context_, EVP_sha256(), nullptr);
    }
    ~Digest() { EVP_MD_CTX_free(context_); }
    Digest(const Digest &) = delete;
    Digest &operator=(const Digest &) = delete;

    void add(std::string_view bytes) { EVP_DigestUpdate(context_, bytes.data(), bytes.size()); }

    std::string hexadecimal()
    {
        unsigned char value[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_DigestFinal_ex(context_, value, &size);
        return hex(value, size);
    }

private:
    EVP_MD_CTX *context_;
};

// The digest of a file's contents; empty when it cannot be read.
std::string fileDigest(const std::string &path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    Digest digest;
    static char buffer[1 << 16];
    for (;;) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count > 0) {
            digest.add(std::string_view(buffer, size_t(count)));
        } else if (count == 0) {
            close(descriptor);
            return digest.hexadecimal();
        } else if (errno != EINTR) {
            close(descriptor);
            return {};
        }
    }
}

bool isFile(const std::string &path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string replaceAll(std::string text, const std::string &from, const std::string &to)
{
    if (from.empty())
        return text;
    std::string result;
    size_t start = 0;
    for (size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size())
        result.append(text, start, at - start).append(to);
    result.append(text, start, std::string::npos);
    return result;
}

struct Arguments {
    std::string output;
    std::string header;
    std::string predefs;
    bool wantsDeps = false;
};

// The output, the header, the predefined macros and whether a dependency file is asked for.
Arguments parse(const std::vector<std::string> &arguments)
{
    Arguments parsed;
    for (size_t index = 0; index < arguments.size(); ++index) {
        const std::string &argument = arguments[index];
        if (argument == "-o" && index + 1 < arguments.size())
            parsed.output = arguments[++index];
        else if (argument == "--include" && index + 1 < arguments.size())
            parsed.predefs = arguments[++index];
        else if (argument == "--output-dep-file")
            parsed.wantsDeps = true;
        else if (argument.empty() || argument[0] != '-')
            parsed.header = argument;
    }
    return parsed;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The files of a make-style dependency line ("target: a b \ c"), spaces escaped with a backslash.
std::vector<std::string> dependencies(const std::string &text)
{
    const size_t colon = text.find(": ");
    const std::string body = replaceAll(colon == std::string::npos ? std::string() : text.substr(colon + 2),
        "\\\n", " ");
    std::vector<std::string> names;
    std::string current;
    for (size_t index = 0; index < body.size(); ++index) {
        const char c = body[index];
        if (c == '\\' && index + 1 < body.size() && body[index + 1] == ' ') {
            current.push_back(' ');
            ++index;
        } else if (isSpace(c)) {
            if (!current.empty()) {
                names.push_back(current);
                current.clear();
            }
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty())
        names.push_back(current);
    return names;
}

std::vector<char *> argumentVector(const std::string &program, std::vector<std::string> &arguments)
{
    std::vector<char *> vector;
    vector.push_back(const_cast<char *>(program.c_str()));
    for (std::string &argument : arguments)
        vector.push_back(argument.data());
    vector.push_back(nullptr);
    return vector;
}

// Runs moc with its output passed on and its messages passed on and kept; gives its exit code.
int runMoc(const std::string &moc, std::vector<std::string> arguments, std::string *messages)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        std::perror("moc cache: pipe");
        return 1;
    }
    std::vector<char *> vector = argumentVector(moc, arguments);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("moc cache: fork");
        return 1;
    }
    if (child == 0) {
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execv(moc.c_str(), vector.data());
        std::fprintf(stderr, "moc cache: cannot run %s: %s\n", moc.c_str(), std::strerror(errno));
        _exit(127);
    }
    close(pipeEnds[1]);
    char buffer[1 << 14];
    for (;;) {
        const ssize_t count = read(pipeEnds[0], buffer, sizeof buffer);
        if (count > 0)
            messages->append(buffer, size_t(count));
        else if (count == 0 || errno != EINTR)
            break;
    }
    close(pipeEnds[0]);
    writeAll(stderr, *messages);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

int runMocDirectly(const std::string &moc, std::vector<std::string> arguments)
{
    std::vector<char *> vector = argumentVector(moc, arguments);
    std::fflush(nullptr);
    execv(moc.c_str(), vector.data());
    std::fprintf(stderr, "moc cache: cannot run %s: %s\n", moc.c_str(), std::strerror(errno));
    return 127;
}

// Removes the entries of keys that no build has used for a month; a hit touches its key's folder.
void forgetStale(const std::string &cache)
{
    const auto limit = fs::file_time_type::clock::now() - staleAge;
    std::error_code error;
    for (const fs::directory_entry &folder : fs::directory_iterator(cache, error)) {
        if (!folder.is_directory(error))
            continue;
        std::error_code inner;
        for (const fs::directory_entry &entry : fs::directory_iterator(folder.path(), inner)) {
            std::error_code ignored;
            if (entry.last_write_time(ignored) < limit && !ignored)
                fs::remove_all(entry.path(), ignored);
        }
    }
}

// The source root and the output's path as placeholders, so that an entry serves every clone, and back.
class Paths
{
public:
    Paths(std::string root, std::string build, std::string output, std::string predefs)
        : root_(std::move(root))
        , build_(std::move(build))
        , output_(std::move(output))
        , predefs_(std::move(predefs))
    {
    }

    std::string portable(const std::string &text) const
    {
        std::string result = replaceAll(text, output_, outputMark);
        if (!predefs_.empty())
            result = replaceAll(result, predefs_, predefsMark);
        return replaceAll(replaceAll(result, build_ + '/', buildMark + '/'), root_ + '/', rootMark + '/');
    }

    std::string local(const std::string &text) const
    {
        std::string result = replaceAll(text, outputMark, output_);
        if (!predefs_.empty())
            result = replaceAll(result, predefsMark, predefs_);
        return replaceAll(replaceAll(result, buildMark + '/', build_ + '/'), rootMark + '/', root_ + '/');
    }

    const std::string &predefs() const { return predefs_; }

private:
    std::string root_;
    // The build folder: folders of generated headers that moc is given (the normal build's and the sanitizer
    // build's differ within one clone) count by the way to them from there.
    std::string build_;
    std::string output_;
    // The predefined macros' file: in the build folder, which differs between the builds of one clone.
    std::string predefs_;
};

// The versions kept under one key, newest first. A key names the header and moc's arguments, not the files
// the header includes: clones of different commits (a branch that changed an included header, and main)
// each need their own version, or each build replaces the other's and the next build of the other misses.
std::vector<fs::path> versions(const std::string &entry)
{
    std::vector<std::pair<fs::file_time_type, fs::path>> found;
    std::error_code error;
    for (const fs::directory_entry &version : fs::directory_iterator(entry, error)) {
        std::error_code ignored;
        const std::string name = version.path().filename().string();
        if (name.empty() || name[0] == '.' || !version.is_directory(ignored))
            continue;
        found.emplace_back(version.last_write_time(ignored), version.path());
    }
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::vector<fs::path> paths;
    for (const auto &[time, path] : found)
        paths.push_back(path);
    return paths;
}

// The digests of the files that the versions' manifests name, each file read once however many versions name it.
class Digests
{
public:
    const std::string &of(const std::string &path)
    {
        const auto known = digests_.find(path);
        if (known != digests_.end())
            return known->second;
        return digests_.emplace(path, isFile(path) ? fileDigest(path) : std::string()).first->second;
    }

private:
    std::map<std::string, std::string> digests_;
};

// Whether every file of the version's manifest still has the contents it had.
bool matches(const fs::path &version, const Paths &paths, Digests &digests)
{
    std::string manifest;
    if (!readFile((version / "manifest").string(), &manifest))
        return false;
    size_t start = 0;
    while (start < manifest.size()) {
        size_t end = manifest.find('\n', start);
        if (end == std::string::npos)
            end = manifest.size();
        const std::string line = manifest.substr(start, end - start);
        start = end + 1;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        const std::string &digest = digests.of(paths.local(line.substr(tab + 1)));
        if (digest.empty() || digest != line.substr(0, tab))
            return false;
    }
    return true;
}

// Serves the newest version of the entry whose manifest's files are all unchanged; false when moc has to run.
bool serve(const std::string &entry, const Paths &paths, const std::string &output, bool wantsDeps)
{
    Digests digests;
    for (const fs::path &version : versions(entry)) {
        if (!matches(version, paths, digests))
            continue;
        std::string generated;
        std::string deps;
        std::string messages;
        const std::string folder = version.string();
        if (!readFile(folder + "/output", &generated) || (wantsDeps && !readFile(folder + "/deps", &deps))
            || !readFile(folder + "/messages", &messages))
            return false;
        if (!writeFile(output, paths.local(generated))
            || (wantsDeps && !writeFile(output + ".d", paths.local(deps))))
            return false;
        writeAll(stderr, messages);
        utimensat(AT_FDCWD, folder.c_str(), nullptr, 0);
        utimensat(AT_FDCWD, entry.c_str(), nullptr, 0);
        return true;
    }
    return false;
}

// Keeps moc's output as a version of the entry, named by its manifest: written in a folder of its own and
// renamed into place, so that a build storing the same version at the same time, or one that stops halfway,
// never leaves half a version. The oldest versions beyond the last few are removed. The predefined macros
// are left out of the manifest: their contents are part of the key.
void store(const std::string &entry, const Paths &paths, const std::string &output, const std::string &messages)
{
    std::string deps;
    std::string generated;
    if (!readFile(output + ".d", &deps) || !readFile(output, &generated)) {
        std::fprintf(stderr, "moc cache: not stored (cannot read moc's output)\n");
        return;
    }
    std::string manifest;
    for (const std::string &path : dependencies(deps)) {
        if (!paths.predefs().empty() && fs::path(path).lexically_normal() == fs::path(paths.predefs()))
            continue;
        const std::string digest = fileDigest(path);
        if (digest.empty()) {
            std::fprintf(stderr, "moc cache: not stored (cannot read %s)\n", path.c_str());
            return;
        }
        manifest += digest + '\t' + paths.portable(path) + '\n';
    }
    Digest name;
    name.add(manifest);
    const std::string version = entry + '/' + name.hexadecimal().substr(0, 32);
    std::error_code error;
    fs::create_directories(entry, error);
    std::string staging = entry + "/.new-XXXXXX";
    if (!mkdtemp(staging.data())) {
        std::fprintf(stderr, "moc cache: not stored (cannot make a folder in %s)\n", entry.c_str());
        return;
    }
    if (!writeFile(staging + "/manifest", manifest) || !writeFile(staging + "/output", paths.portable(generated))
        || !writeFile(staging + "/deps", paths.portable(deps)) || !writeFile(staging + "/messages", messages)) {
        std::fprintf(stderr, "moc cache: not stored (cannot write in %s)\n", entry.c_str());
        fs::remove_all(staging, error);
        return;
    }
    fs::remove_all(version, error);
    if (std::rename(staging.c_str(), version.c_str()) != 0)
        fs::remove_all(staging, error); // another build stored the same version first
    utimensat(AT_FDCWD, version.c_str(), nullptr, 0);
    const std::vector<fs::path> kept = versions(entry);
    for (size_t index = keptVersions; index < kept.size(); ++index)
        fs::remove_all(kept[index], error);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: storvane-moc-cache <cache> <source root> <build folder> <moc> <arguments...>\n");
        return 2;
    }
    const std::string cache = argv[1];
    std::string root = argv[2];
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    std::string build = argv[3];
    while (!build.empty() && build.back() == '/')
        build.pop_back();
    const std::string moc = argv[4];
    const std::vector<std::string> arguments(argv + 5, argv + argc);
    const Arguments parsed = parse(arguments);
    if (parsed.output.empty() || parsed.header.empty() || !isFile(parsed.header))
        return runMocDirectly(moc, arguments);

    // The build names the output's folder after a hash of the header's absolute folder, so the output's
    // path differs from clone to clone; what moc writes depends only on the way from there to the header.
    std::error_code error;
    const fs::path current = fs::current_path(error);
    const fs::path outputPath = (current / parsed.output).lexically_normal();
    const std::string output = outputPath.string();
    const std::string predefs = parsed.predefs.empty() ? std::string()
                                                       : (current / parsed.predefs).lexically_normal().string();
    const Paths paths(root, build, output, predefs);
    const fs::path headerPath = (current / parsed.header).lexically_normal();
    const std::string wayToHeader = headerPath.lexically_relative(outputPath.parent_path()).string();

    // The predefined macros count by their contents, added below, not by their path: that names the build
    // folder, so the sanitizer build (build-sanitize) missed every entry that the normal build had made.
    std::string joined;
    for (size_t index = 0; index < arguments.size(); ++index) {
        if (index > 0)
            joined.push_back('\0');
        if (index > 0 && arguments[index - 1] == "--include" && arguments[index] == parsed.predefs)
            joined += predefsMark;
        else
            joined += arguments[index];
    }
    Digest key;
    key.add(std::string_view("storvane-moc-cache 5\0", 21));
    key.add(fileDigest(moc));
    key.add(paths.portable(joined));
    key.add(wayToHeader);
    key.add(fileDigest(parsed.header));
    if (!parsed.predefs.empty() && isFile(parsed.predefs))
        key.add(fileDigest(parsed.predefs));
    const std::string name = key.hexadecimal();
    const std::string entry = cache + '/' + name.substr(0, 2) + '/' + name;

    if (serve(entry, paths, output, parsed.wantsDeps))
        return 0;

    std::string messages;
    const int status = runMoc(moc, arguments, &messages);
    if (status != 0 || !parsed.wantsDeps || !isFile(output + ".d"))
        return status;
    store(entry, paths, output, messages);
    std::random_device seed;
    if (std::uniform_int_distribution<int>(0, 99)(seed) == 0)
        forgetStale(cache);
    return 0;
}
