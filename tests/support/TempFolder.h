// A folder of its own under the system's temporary folder for one test,
// removed with everything in it when the object goes.
#pragma once

#include <string>

class TTempFolder {
public:
    // prefix names the folder ("/tmp/seaway-<prefix>-XXXXXX") so a leftover
    // tells which test made it.
    explicit TTempFolder(const std::string& prefix = "test");
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    // relative uses "/"; missing folders on the way are made.
    void Write(const std::string& relative, const std::string& content = "x") const;
    // The whole file, or "" when it cannot be read.
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;
    std::string Path(const std::string& relative) const { return Root + relative; }

    // The folder, ending in "/".
    std::string Root;
};

// Where a test saves a picture for a person to look at: name in the folder
// that $SEAWAY_SAVE_IMAGES gives, or "" when that is not set and nothing is to
// be saved. A fixed name in the shared temporary folder would be overwritten
// by the same test running for another checkout.
std::string PictureFileName(const std::string& name);
