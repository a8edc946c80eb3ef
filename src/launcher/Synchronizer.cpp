#include "launcher/Synchronizer.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/IniFile.h"
#include "flow/SaveFileAlbum.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

namespace {

constexpr size_t MaxAnswerBytes = 64 * 1024;

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURL* Handle(void* client) { return static_cast<CURL*>(client); }

size_t KeepAnswer(char* data, size_t size, size_t count, void* target)
{
    auto& answer = *static_cast<std::string*>(target);
    const size_t bytes = size * count;
    // Returning less than given ends the transfer with an error.
    if (answer.size() + bytes > MaxAnswerBytes) return 0;
    answer.append(data, bytes);
    return bytes;
}

int CheckAbort(void* abort, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic<bool>*>(abort)->load() ? 1 : 0;
}

// A host name or address, optionally with ":port": nothing that could change
// the scheme, the path or the credentials of the address built from it.
bool IsPlainHost(const std::string& host)
{
    if (host.empty()) return false;
    for (const char c : host) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                             c == '-' || c == ':' || c == '[' || c == ']';
        if (!allowed) return false;
    }
    return true;
}

TXmlElement ChildOrNull(const TXmlElement& element, std::string_view name)
{
    return element && element.HasChildElement(name) ? element.Child(name) : TXmlElement();
}

std::string ChildText(const TXmlElement& element, std::string_view name)
{
    const TXmlElement child = ChildOrNull(element, name);
    return child ? std::string(TrimBlanks(child.Text())) : std::string();
}

int ChildIntOr0(const TXmlElement& element, std::string_view name)
{
    int32_t value = 0;
    return TryStrToInt(ChildText(element, name), value) ? value : 0;
}

float ChildFloatOr0(const TXmlElement& element, std::string_view name)
{
    float value = 0;
    return TryStrToFloat(ChildText(element, name), value) ? value : 0.0f;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, time_t& modified)
{
    std::ifstream file(path, std::ios::binary);
    struct stat status {};
    if (!file || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    modified = status.st_mtime;
    return !file.bad();
}

// The local date and time of the moment, counted in seconds since 1970 as if
// it were universal time.
long long LocalTimeAsUtc(time_t moment)
{
    std::tm local{};
    localtime_r(&moment, &local);
    return static_cast<long long>(timegm(&local));
}

}  // namespace

TSynchronizer::TSynchronizer(const TIniFile& systemIni, TAlbumProfiles& profiles, int profile)
    : SystemIni(systemIni), Profiles(profiles), ProfileIndex(profile)
{
    InitCurlOnce();
    Client = curl_easy_init();
    if (Client == nullptr) throw EEngineError("TSynchronizer.Create: can't create the HTTP client");
    Host = SystemIni.ReadString("General", "AlbumHost", "localhost");
    BaseAddress = "http://" + Host + "/";
    SetProfile(profile);
}

TSynchronizer::~TSynchronizer()
{
    if (Client != nullptr) curl_easy_cleanup(Handle(Client));
}

void TSynchronizer::SetProfile(int profile)
{
    if (profile < 0) return;
    ProfileIndex = profile;
    User = Profiles.Access([&](const TXMLProfiles& root) {
        if (profile >= TAlbumProfiles::ProfileCount(root)) return std::string();
        return TAlbumProfiles::Username(root.Profiles().Item(profile));
    });
}

std::string TSynchronizer::AlbumURL() const
{
    char* escaped = curl_easy_escape(Handle(Client), User.c_str(), static_cast<int>(User.size()));
    const std::string name = escaped != nullptr ? escaped : "";
    curl_free(escaped);
    return BaseAddress + name + "/";
}

bool TSynchronizer::IsValidName(const std::string& name)
{
    if (name.size() > 15) return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

void TSynchronizer::Status(const std::string& key, const std::string& suffix) const
{
    if (Events.Status) Events.Status(key, suffix);
}

void TSynchronizer::EnsureConnected()
{
    // libcurl keeps the connection of the handle open and opens it again
    // when the server closed it; here the handle is set up once.
    if (!IsPlainHost(Host)) throw EEngineError("TSynchronizer: the album host is not a plain host name");
}

TSynchronizer::TFields TSynchronizer::NewForm(const std::string& action) const
{
    TFields fields = {{"username", User}};
    if (!action.empty()) fields.emplace_back("action", action);
    return fields;
}

std::string TSynchronizer::PostForm(const TFields& fields, const std::string& script, const TFilePart* file)
{
    EnsureConnected();
    CURL* curl = Handle(Client);
    curl_mime* form = curl_mime_init(curl);
    for (const auto& [name, value] : fields) {
        curl_mimepart* part = curl_mime_addpart(form);
        curl_mime_name(part, name.c_str());
        curl_mime_data(part, value.data(), value.size());
    }
    if (file != nullptr) {
        curl_mimepart* part = curl_mime_addpart(form);
        curl_mime_name(part, file->Field.c_str());
        curl_mime_filename(part, file->FileName.c_str());
        curl_mime_type(part, "image/jpeg");
        curl_mime_data(part, file->Bytes.data(), file->Bytes.size());
    }
    // The server answers at once: no "Expect: 100-continue" round trip.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");

    LastAnswer.clear();
    const std::string address = BaseAddress + script;
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, Limits.ConnectTimeout);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, Limits.LowSpeedLimit);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, Limits.LowSpeedTime);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, Limits.TotalTimeout);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, KeepAnswer);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &LastAnswer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckAbort);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &Abort);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The handle keeps its options: none may point at what goes now.
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    curl_mime_free(form);

    if (result != CURLE_OK) throw EEngineError("TSynchronizer.PostForm: " + script + ": " + curl_easy_strerror(result));
    if (status < 200 || status > 299)
        throw EEngineError("TSynchronizer.PostForm: " + script + ": HTTP status " + std::to_string(status));
    return LastAnswer;
}

bool TSynchronizer::IsNameFree(const std::string& name)
{
    return PostForm({{"action", "check"}, {"username", name}}, "user.php") == "-free";
}

bool TSynchronizer::CreateUser(const std::string& name, float playTime)
{
    char time[64];
    std::snprintf(time, sizeof(time), "%.0f", static_cast<double>(playTime));
    const std::string answer = PostForm({{"action", "create"},
                                         {"username", name},
                                         {"playtime", time},
                                         {"lang", SystemIni.ReadString("General", "RegionId", "en")}},
                                        "user.php");
    if (answer == "-error") throw EEngineError(answer);
    if (answer != "-ok") return false;
    User = name;
    return true;
}

void TSynchronizer::UploadStats()
{
    Status("launcher_album_upload_stats");
    TFields fields = NewForm("stats");
    Profiles.Access([&](const TXMLProfiles& root) {
        if (ProfileIndex < 0 || ProfileIndex >= TAlbumProfiles::ProfileCount(root))
            throw EEngineError("TSynchronizer.UploadStats: no profile");
        const TXMLProfile profile = root.Profiles().Item(ProfileIndex);
        const TXmlElement stats = ChildOrNull(profile, "Stats");
        const double distance = static_cast<double>(ChildFloatOr0(stats, "RaceDist")) +
                                static_cast<double>(ChildFloatOr0(stats, "TravelDist"));
        fields.emplace_back("earnings", IntToStr(ChildIntOr0(stats, "Earnings")));
        fields.emplace_back("fans", IntToStr(ChildIntOr0(profile, "Popularity")));
        fields.emplace_back("distance", FloatToStr(distance));
        const TXmlElement garage = ChildOrNull(profile, "Garage");
        const std::vector<TXmlElement> boats = garage ? garage.Children("Boat") : std::vector<TXmlElement>();
        for (size_t i = 0; i < 3; ++i)
            fields.emplace_back("boat" + std::to_string(i + 1),
                                IntToStr(i < boats.size() ? ChildIntOr0(boats[i], "Assembly") : 0));
    });
    if (PostForm(fields, "sync.php") == "-unknown") throw EUnknownUser();
}

void TSynchronizer::SyncPhotoList()
{
    TFields fields = NewForm("sync");
    std::vector<TAlbumPhoto> sent;
    Profiles.Access([&](const TXMLProfiles& root) {
        if (ProfileIndex < 0 || ProfileIndex >= TAlbumProfiles::ProfileCount(root)) return;
        for (const TAlbumPhoto& photo : TAlbumProfiles::Photos(root.Profiles().Item(ProfileIndex)))
            if (photo.Usable && photo.Publish) {
                fields.emplace_back("photo" + std::to_string(sent.size()), IntToStr(photo.Id));
                sent.push_back(photo);
            }
    });
    fields.emplace_back("photos", IntToStr(static_cast<int64_t>(sent.size())));
    const std::string answer = PostForm(fields, "sync.php");
    if (answer == "-ok")
        Profiles.Access([&](const TXMLProfiles& root) {
            if (ProfileIndex < 0 || ProfileIndex >= TAlbumProfiles::ProfileCount(root)) return;
            const TXMLProfile profile = root.Profiles().Item(ProfileIndex);
            const std::vector<TAlbumPhoto> photos = TAlbumProfiles::Photos(profile);
            for (size_t i = 0; i < photos.size(); ++i)
                if (photos[i].Usable && !photos[i].Publish && photos[i].Uploaded)
                    profile.Album().Photos().Item(static_cast<int>(i)).SetUploaded(false);
        });
    if (answer == "-unknown") throw EUnknownUser();
}

void TSynchronizer::UploadNewPhotos()
{
    struct TPending {
        int Index;
        int Id;
        std::string Path;
        std::string Name;
    };
    std::vector<TPending> pending;
    Profiles.Access([&](const TXMLProfiles& root) {
        if (ProfileIndex < 0 || ProfileIndex >= TAlbumProfiles::ProfileCount(root)) return;
        const TXMLProfile profile = root.Profiles().Item(ProfileIndex);
        const std::vector<TAlbumPhoto> photos = TAlbumProfiles::Photos(profile);
        for (size_t i = 0; i < photos.size(); ++i)
            if (photos[i].Usable && photos[i].Publish && !photos[i].Uploaded)
                pending.push_back({static_cast<int>(i), photos[i].Id,
                                   Profiles.PhotoPath(profile, static_cast<int>(i), false),
                                   PhotoFileName(TAlbumProfiles::Signature(profile), photos[i].Id, false)});
    });
    const int count = static_cast<int>(pending.size());
    int number = 1;
    for (const TPending& photo : pending) {
        char progress[64];
        std::snprintf(progress, sizeof(progress), " (%d/%d)...", number, count);
        Status("launcher_album_upload_pics", progress);
        TFilePart file;
        time_t modified = 0;
        if (!ReadWholeFile(photo.Path, file.Bytes, modified)) continue;
        file.Field = "photo";
        file.FileName = photo.Name;
        TFields fields = NewForm("add");
        fields.emplace_back("number", IntToStr(photo.Id));
        fields.emplace_back("taken", IntToStr(LocalTimeAsUtc(modified)));
        const std::string answer = PostForm(fields, "sync.php", &file);
        if (answer != "-ok") {
            if (Events.Refused) Events.Refused(answer);
            break;
        }
        Profiles.Access([&](const TXMLProfiles& root) {
            if (ProfileIndex >= TAlbumProfiles::ProfileCount(root)) return;
            const TXMLProfile profile = root.Profiles().Item(ProfileIndex);
            const TAlbumPhoto now = TAlbumProfiles::Photo(profile, photo.Index);
            // The entry is the same photo still: nothing else edits the album
            // during an upload, but a mark must never land on another one.
            if (now.Usable && now.Id == photo.Id) profile.Album().Photos().Item(photo.Index).SetUploaded(true);
        });
        ++number;
    }
}

void TSynchronizer::ForgetUser()
{
    User.clear();
    Profiles.Access([&](const TXMLProfiles& root) {
        if (ProfileIndex < 0 || ProfileIndex >= TAlbumProfiles::ProfileCount(root)) return;
        root.Profiles().Item(ProfileIndex).Album().SetUsername("");
    });
}
