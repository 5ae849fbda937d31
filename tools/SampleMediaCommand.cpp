// quirewell-dev sample media --out DIR: writes every sample scene in landscape
// and portrait as JPEG and HEIC, one movie, one audio message and one PDF, and
// prints each file's size and SHA-256.

#include <iostream>

#include <nlohmann/json.hpp>

#include "core/base/Sha256.h"
#include "fixtures/SampleMedia.h"
#include "tools/DevCommand.h"

namespace quirewell::dev {
namespace {

namespace fs = std::filesystem;

// Must run after the file is written: the size and hash are read back from disk, and file_size
// throws if the file is missing. The caller's extra fields are merged last, so they follow the
// common ones and would win over a key of the same name.
void report(const fs::path& file, nlohmann::ordered_json line = nlohmann::ordered_json::object()) {
    nlohmann::ordered_json out;
    out["file"] = file.filename().string();
    out["bytes"] = fs::file_size(file);
    // A file that cannot be hashed still gets its line, with an empty hash.
    out["sha256"] = Sha256::fileHex(file).value_or("");
    out.update(line);
    std::cout << out.dump() << "\n";
}

// Each scene gives four files, two orientations in two formats. The picture is drawn once per
// orientation and encoded twice, so a JPEG and HEIC pair differ only in their encoding.
void writePictures(const fs::path& folder) {
    struct Orientation {
        const char* name;
        int width;
        int height;
    };
    const Orientation orientations[] = {{"landscape", Media::kPhotoLongSide, Media::kPhotoShortSide},
                                        {"portrait", Media::kPhotoShortSide, Media::kPhotoLongSide}};
    for (Media::Scene scene : Media::allScenes()) {
        for (const Orientation& orientation : orientations) {
            const Media::Picture picture = Media::draw(scene, orientation.width, orientation.height, 0);
            const std::string stem = std::string(Media::sceneName(scene)) + "-" + orientation.name;
            for (bool heic : {false, true}) {
                const fs::path file = folder / (stem + (heic ? ".heic" : ".jpg"));
                // The format reported is the one actually written and not the one the name
                // suggests. When HEIC encoding falls back, a file ending in .heic is listed as
                // "jpeg" together with the reason.
                const Media::PictureWritten written = Media::write(picture, file, heic);
                nlohmann::ordered_json extra;
                extra["format"] = written.heic ? "heic" : "jpeg";
                if (written.fellBackToJpeg()) extra["heicFailure"] = written.heicFailure;
                report(file, extra);
            }
        }
    }
}

// Each file is reported straight after it is written. Nothing is caught here, so an exception from
// a writer or from report() ends the run and leaves the earlier files in the folder.
int sampleMediaCommand(const std::vector<std::string>& raw) {
    Arguments args(raw);
    const auto out = args.option("--out");
    if (!args.errors().empty() || !out || !args.positional().empty())
        return usageError("usage: sample media --out DIR");
    const fs::path folder(*out);

    writePictures(folder);

    const fs::path movie = folder / "lakeside.mov";
    Media::writeVideo(Media::Scene::lakeside, movie);
    report(movie);

    const fs::path audio = folder / "voice-message.caf";
    Media::writeAudio(audio, 3.5);
    report(audio);

    const fs::path pdf = folder / "field-trip-permission.pdf";
    Media::writePDF(pdf, "Field trip permission slip",
                    {"Science Center, Friday May 16", "Bus leaves at 8:30 and returns by 2:45.",
                     "Bring a packed lunch and a water bottle.", "Cost: $85.00, paid at the front office."});
    report(pdf);
    return 0;
}

// The name is two words, so "sample media" is matched as a whole by whatever looks commands up,
// and both words have to be kept in step with the usage line.
const DevCommandRegistration registration{
    {"sample media", "sample media --out DIR   write the sample pictures, movie, audio and PDF", sampleMediaCommand}};

}  // namespace
}  // namespace quirewell::dev
