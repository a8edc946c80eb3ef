// The save file "Profiles.xml" as a whole: reading, the integrity digest and
// the safe write. Shared by the game and the launcher; uses core only and no
// singleton: the user folder, the salt and the log sink are arguments.
//
// TProfilesFile owns one parsed document at a time. The node views it hands
// out (SaveFile.h) die with that document: every Load and every Save replaces
// it, so a caller keeps no node across them.
//
// The text of a document is one serialiser's, used alike for the file and
// the digest: an XML declaration with UTF-8, the nodes as parsed (whitespace
// kept, line breaks not normalised) and CR LF after every top-level node. A
// file that this serialiser wrote reads back to the same bytes.
//
// A save never loses the last good file: the new text goes to a temporary
// file in the same folder, is flushed to disk and renamed over the old one;
// the old one is kept as "Profiles.xml.bak" unless it failed its check when
// it was loaded. A failed save raises EEngineError naming the file and leaves
// both files and the document as they were.
#pragma once

#include "core/XmlBinding.h"
#include "flow/SaveFile.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The salt of the integrity digest when System.ini names none.
inline constexpr const char* DefaultIntegritySalt = "Qu!mBorelTaviMossKendrilUpsaNoraFibbleTorkWendaLumoSpiraDeltros";

// The digest routine: 32 lower-case hex digits, or "" when hashing failed.
using TDigestFunction = std::function<std::string(std::string_view)>;
// Where the library logs: source and text.
using TSaveLogSink = std::function<void(const std::string& source, const std::string& text)>;

// The document's text as written to the file.
std::string SerializeProfiles(const TXMLProfiles& root);
// Lines split at CR LF, CR or LF and joined again with CR LF after each.
std::string WithCrLfLines(std::string_view text);

// True when the stored Integrity equals the digest of the document with an
// empty Integrity and the salt appended. An empty digest never verifies.
// Integrity is left as found, present (empty when it was absent).
bool VerifyProfilesIntegrity(const TXMLProfiles& root, const std::string& salt, const TDigestFunction& digest = {});
// Writes the digest into Integrity. A failed hash raises EEngineError and
// leaves Integrity as it was: an empty digest is never stored.
void StoreProfilesIntegrity(const TXMLProfiles& root, const std::string& salt, const TDigestFunction& digest = {});

// Parses a save file, whitespace kept. A missing file raises "File not found:
// %s"; broken XML or another root raises EEngineError naming the file.
std::unique_ptr<TXmlDocument> LoadProfilesDocument(const std::string& fileName);
std::unique_ptr<TXmlDocument> NewProfilesDocument(const std::string& name = "Profiles.xml");

// The first existing "Profiles.xml" of the user folder, its "Game\" and its
// "Game\Album\", or "" when there is none.
std::string FindProfilesFile(const std::string& userFolder);

// The steps of a safe write, for tests that make one of them fail as the
// system would: Write stops half-way, Flush and Rename report an error,
// Copy (of the old file to ".bak") stops half-way.
enum class TSaveStep { Write, Flush, Copy, Rename };
using TSaveFaults = std::function<bool(TSaveStep)>;

// Writes the document's text to fileName safely (see above); keepBackup
// keeps the replaced file as fileName + ".bak".
void WriteProfilesFile(const TXMLProfiles& root, const std::string& fileName, bool keepBackup,
                       const TSaveFaults& faults = {});

class TProfilesFile {
public:
    enum class TLoadResult { Missing, Verified, Failed };

    TProfilesFile(std::string userFolder, std::string salt, TSaveLogSink log = {});

    // Reads the user folder's "Profiles.xml". Missing: an empty document.
    // Failed (digest mismatch): an empty document, the file left untouched.
    // Broken XML raises EEngineError naming the file (document unchanged).
    TLoadResult Load();
    // writeBack fills the document; then the digest is stored, the file
    // written safely (the first save makes "Game\Profiles.xml") and read
    // back. On failure the error goes on and the document is as before.
    void Save(const std::function<void(const TXMLProfiles&)>& writeBack = {});

    TXMLProfiles Root() const;
    TXmlDocument& Document() { return *DocumentObject; }
    // The file loaded or the one the next save writes.
    const std::string& FileName() const { return Path; }
    bool FailedAtLoad() const { return LoadedFileFailed; }

    TDigestFunction Digest;  // empty: MD5
    TSaveFaults Faults;      // tests only

private:
    void Log(const std::string& text) const;

    std::string UserFolder;
    std::string Salt;
    TSaveLogSink LogSink;
    std::unique_ptr<TXmlDocument> DocumentObject;
    std::string Path;
    bool LoadedFileFailed = false;  // the file on disk failed its check: no ".bak" of it
};
