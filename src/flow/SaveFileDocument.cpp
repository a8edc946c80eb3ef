#include "flow/SaveFileDocument.h"

#include "core/EngineError.h"
#include "core/Md5.h"
#include "core/PathMapping.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Whitespace and line breaks exactly as in the file, so that writing a read
// file gives its bytes again; entities are still decoded.
constexpr unsigned ProfilesParseOptions =
    (pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration | pugi::parse_comments) & ~pugi::parse_eol &
    ~pugi::parse_wconv_attribute;

std::string DigestOf(const TXMLProfiles& root, const std::string& salt, const TDigestFunction& digest)
{
    const std::string text = WithCrLfLines(SerializeProfiles(root)) + salt;
    return digest ? digest(text) : Md5Hex(text);
}

// The parent folder of a path on disk, "." when it has none.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

[[noreturn]] void WriteFailed(const std::string& fileName, const std::string& reason)
{
    throw EEngineError(fileName + ": cannot be written: " + reason);
}

// A temporary file in the folder; closes and removes it unless released.
class TTemporaryFile {
public:
    explicit TTemporaryFile(const std::string& folder, const std::string& fileName)
    {
        Name = folder + "/.Profiles.xml.XXXXXX";
        Descriptor = ::mkstemp(Name.data());
        if (Descriptor < 0) WriteFailed(fileName, std::strerror(errno));
    }
    ~TTemporaryFile()
    {
        if (Descriptor >= 0) ::close(Descriptor);
        if (!Released) ::unlink(Name.c_str());
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    // Writes every byte, flushes and closes; halfWay stops like a full disk.
    void WriteAll(std::string_view text, bool halfWay, bool flushFails, const std::string& fileName)
    {
        const size_t size = halfWay ? text.size() / 2 : text.size();
        size_t done = 0;
        while (done < size) {
            const ssize_t written = ::write(Descriptor, text.data() + done, size - done);
            if (written < 0) {
                if (errno == EINTR) continue;
                WriteFailed(fileName, std::strerror(errno));
            }
            done += static_cast<size_t>(written);
        }
        if (halfWay) WriteFailed(fileName, std::strerror(ENOSPC));
        if (flushFails || ::fsync(Descriptor) != 0) WriteFailed(fileName, std::strerror(flushFails ? EIO : errno));
        const int descriptor = Descriptor;
        Descriptor = -1;
        if (::close(descriptor) != 0) WriteFailed(fileName, std::strerror(errno));
    }
    void RenameTo(const std::string& target, bool fails, const std::string& fileName)
    {
        if (fails || ::rename(Name.c_str(), target.c_str()) != 0)
            WriteFailed(fileName, std::strerror(fails ? EIO : errno));
        Released = true;
    }

private:
    std::string Name;
    int Descriptor = -1;
    bool Released = false;
};

std::string ReadWhole(const std::string& path, const std::string& fileName)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) WriteFailed(fileName, "the file to keep as backup cannot be read");
    std::ostringstream text;
    text << stream.rdbuf();
    if (stream.bad()) WriteFailed(fileName, "the file to keep as backup cannot be read");
    return text.str();
}

void SyncFolder(const std::string& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

bool Fails(const TSaveFaults& faults, TSaveStep step) { return faults && faults(step); }

}  // namespace

std::string SerializeProfiles(const TXMLProfiles& root)
{
    std::ostringstream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    for (pugi::xml_node node : root.Raw().root().children()) {
        if (node.type() == pugi::node_declaration || node.type() == pugi::node_pcdata) continue;
        node.print(text, "", pugi::format_raw, pugi::encoding_utf8);
        text << "\r\n";
    }
    return text.str();
}

std::string WithCrLfLines(std::string_view text)
{
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            result += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n') {
            result += "\r\n";
        } else {
            result += text[i];
        }
    }
    if (!text.empty() && text.back() != '\r' && text.back() != '\n') result += "\r\n";
    return result;
}

bool VerifyProfilesIntegrity(const TXMLProfiles& root, const std::string& salt, const TDigestFunction& digest)
{
    const std::string stored = root.Integrity();
    root.SetIntegrity("");
    const std::string computed = DigestOf(root, salt, digest);
    root.SetIntegrity(stored);
    return !computed.empty() && computed == stored;
}

void StoreProfilesIntegrity(const TXMLProfiles& root, const std::string& salt, const TDigestFunction& digest)
{
    const std::string stored = root.Integrity();
    const bool present = root.HasAttribute("Integrity");
    root.SetIntegrity("");
    const std::string computed = DigestOf(root, salt, digest);
    if (computed.empty()) {
        if (present)
            root.SetIntegrity(stored);
        else
            root.Raw().remove_attribute("Integrity");
        throw EEngineError(root.FileName() + ": the integrity digest cannot be computed");
    }
    root.SetIntegrity(computed);
}

std::unique_ptr<TXmlDocument> LoadProfilesDocument(const std::string& fileName)
{
    const std::string path = ResolvePath(fileName);
    if (!FileExists(path)) throw std::runtime_error("File not found: " + fileName);
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    if (!stream && !stream.eof()) throw EEngineError(fileName + ": cannot be read");
    const std::string bytes = text.str();

    std::unique_ptr<TXmlDocument> document = TXmlDocument::Create("Profiles", fileName);
    const pugi::xml_parse_result result =
        document->Raw().load_buffer(bytes.data(), bytes.size(), ProfilesParseOptions, pugi::encoding_auto);
    if (!result)
        throw EEngineError(fileName + ": XML error: " + result.description() + " at offset " +
                           std::to_string(result.offset));
    if (!document->DocumentElement()) throw EEngineError(fileName + ": XML error: no root element");
    document->Root("Profiles");
    return document;
}

std::unique_ptr<TXmlDocument> NewProfilesDocument(const std::string& name)
{
    return TXmlDocument::Create("Profiles", name);
}

std::string FindProfilesFile(const std::string& userFolder)
{
    for (const char* folder : {"", "Game\\", "Game\\Album\\"}) {
        const std::string candidate = userFolder + folder + "Profiles.xml";
        if (FileExists(candidate)) return ResolvePath(candidate);
    }
    return {};
}

void WriteProfilesFile(const TXMLProfiles& root, const std::string& fileName, bool keepBackup,
                       const TSaveFaults& faults)
{
    const std::string target = ResolvePath(fileName);
    const std::string folder = FolderOf(target);
    const std::string text = SerializeProfiles(root);

    TTemporaryFile next(folder, fileName);
    next.WriteAll(text, Fails(faults, TSaveStep::Write), Fails(faults, TSaveStep::Flush), fileName);

    struct stat status {};
    if (keepBackup && ::stat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        // The backup is replaced whole too, so a failure here leaves the
        // last good one.
        const std::string old = ReadWhole(target, fileName);
        TTemporaryFile backup(folder, fileName);
        backup.WriteAll(old, Fails(faults, TSaveStep::Copy), false, fileName);
        backup.RenameTo(target + ".bak", false, fileName);
    }
    next.RenameTo(target, Fails(faults, TSaveStep::Rename), fileName);
    SyncFolder(folder);
}

TProfilesFile::TProfilesFile(std::string userFolder, std::string salt, TSaveLogSink log)
    : UserFolder(std::move(userFolder)),
      Salt(std::move(salt)),
      LogSink(std::move(log)),
      DocumentObject(NewProfilesDocument())
{
}

void TProfilesFile::Log(const std::string& text) const
{
    if (LogSink) LogSink("Profiles", text);
}

TXMLProfiles TProfilesFile::Root() const { return DocumentObject->DocumentElement().As<TXMLProfiles>(); }

TProfilesFile::TLoadResult TProfilesFile::Load()
{
    const std::string found = FindProfilesFile(UserFolder);
    if (found.empty()) {
        Path = ResolvePath(UserFolder + "Game\\Profiles.xml");
        DocumentObject = NewProfilesDocument(Path);
        LoadedFileFailed = false;
        Log("No Profiles.xml yet: an empty document, the first save makes " + Path);
        return TLoadResult::Missing;
    }
    std::unique_ptr<TXmlDocument> loaded = LoadProfilesDocument(found);
    Path = found;
    if (!VerifyProfilesIntegrity(loaded->DocumentElement().As<TXMLProfiles>(), Salt, Digest)) {
        DocumentObject = NewProfilesDocument(Path);
        LoadedFileFailed = true;
        Log("Integrity check failed: " + Path + " is left as it is until the next save");
        return TLoadResult::Failed;
    }
    DocumentObject = std::move(loaded);
    LoadedFileFailed = false;
    Log("Loaded " + Path);
    return TLoadResult::Verified;
}

void TProfilesFile::Save(const std::function<void(const TXMLProfiles&)>& writeBack)
{
    if (Path.empty()) {
        const std::string found = FindProfilesFile(UserFolder);
        Path = found.empty() ? ResolvePath(UserFolder + "Game\\Profiles.xml") : found;
    }
    // The document as it was, put back when any step fails.
    std::unique_ptr<TXmlDocument> before = NewProfilesDocument(Path);
    before->Raw().reset(DocumentObject->Raw());
    try {
        if (writeBack) writeBack(Root());
        StoreProfilesIntegrity(Root(), Salt, Digest);
        std::error_code ignored;
        std::filesystem::create_directories(FolderOf(Path), ignored);
        WriteProfilesFile(Root(), Path, !LoadedFileFailed, Faults);
    } catch (...) {
        DocumentObject = std::move(before);
        throw;
    }
    LoadedFileFailed = false;
    // Read back as the next start will read it.
    std::unique_ptr<TXmlDocument> reread = LoadProfilesDocument(Path);
    if (!VerifyProfilesIntegrity(reread->DocumentElement().As<TXMLProfiles>(), Salt, Digest))
        Log("Integrity check failed right after saving " + Path);
    DocumentObject = std::move(reread);
    Log("Saved " + Path);
}
