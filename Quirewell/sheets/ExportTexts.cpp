/*
 * Turns the result of an export, or its failure, into the sentences, names and paths that the
 * sheet shows. Two questions steer nearly everything about a result: whether it is a batch, taken
 * from its counts, and which kind of file it is, taken from the extension of its path. Failures
 * take another way: an ExportResult is unpacked to its exception, whose type then selects the
 * sentence. The functions keep no state between calls, and their texts are translated in the
 * context of the sheet class, so they share its translations.
 */
#include "Quirewell/sheets/ExportTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "Quirewell/shared/Counted.h"
#include "Quirewell/shared/PlainText.h"
#include "Quirewell/shared/ScreenFormats.h"
#include "core/export/ExportFiles.h"
#include "core/export/Formats.h"
#include "core/text/ExportText.h"

namespace quirewell::ExportTexts {

namespace {

// Gives the extension without its dot and in lower case, so "Chat.PDF" gives "pdf"; a path without
// one gives an empty string.
std::string extensionOf(const Exported& result) {
    std::string extension = result.url.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    // tolower() is undefined for negative values, and a plain char may be negative, hence the
    // unsigned char parameter.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

QString grouped(int64_t value) { return ScreenFormats::current().integer(value); }

// One file with one conversation skipped is still a batch, since more than one was asked for. This
// matters beyond the wording: item() and detailsLine() take the path of a batch to be the folder
// itself.
bool isBatch(const Exported& result) { return result.count >= 2 || result.skipped >= 1; }

// Anything that is neither PDF nor CSV counts as HTML, including a folder without an extension.
// Ask isBatch() first where a result may be a batch.
QString kindWord(const Exported& result) {
    const std::string extension = extensionOf(result);
    if (extension == "pdf") return "PDF";
    if (extension == "csv") return "CSV";
    return "HTML";
}

QString formatLine(ExportFormat format) {
    switch (format) {
    case ExportFormat::pdf: return QCoreApplication::translate("quirewell::ExportSheet", "PDF: what lawyers, print shops and most people want.");
    case ExportFormat::html: return QCoreApplication::translate("quirewell::ExportSheet", "HTML: a page to open in any browser, with the photos in a folder next to it.");
    case ExportFormat::csv:
        return QCoreApplication::translate("quirewell::ExportSheet", "CSV: a spreadsheet for a spreadsheet app such as LibreOffice Calc or Excel, one message per row, "
                  "no pictures.");
    }
    return {};
}

QString headline(const Exported& result) {
    if (!isBatch(result) && result.count <= 1) {
        // Without pictures the sentence names the messages only. Counted::choose picks the
        // singular or plural pattern with its places still open, and the number and the kind are
        // filled in together: 1 message in a PDF gives "Done — 1 message is in this PDF."
        if (result.pictures == 0)
            return Counted::choose(result.messages, QCoreApplication::translate("quirewell::ExportSheet", "Done — %1 message is in this %2."),
                                   QCoreApplication::translate("quirewell::ExportSheet", "Done — all %1 messages are in this %2."))
                .arg(grouped(result.messages), kindWord(result));
        return QCoreApplication::translate("quirewell::ExportSheet", "Done — %1 and %2 are in this %3.")
            .arg(Counted::text(result.messages, QCoreApplication::translate("quirewell::ExportSheet", "%1 message"), QCoreApplication::translate("quirewell::ExportSheet", "%1 messages")),
                 Counted::text(result.pictures, QCoreApplication::translate("quirewell::ExportSheet", "%1 photo or video"), QCoreApplication::translate("quirewell::ExportSheet", "%1 photos and videos")),
                 kindWord(result));
    }
    // Counts only what was exported: 3 exported and 2 skipped says 3 here, and skippedLine()
    // reports the other 2.
    return Counted::text(result.count, QCoreApplication::translate("quirewell::ExportSheet", "Done — %1 conversation exported."),
                         QCoreApplication::translate("quirewell::ExportSheet", "Done — %1 conversations exported."));
}

std::optional<QString> nextStep(const Exported& result, const std::string& lastLayout) {
    // Advice is given for exactly one file with nothing skipped; a batch, or a result with no
    // file, gets none.
    if (result.count != 1 || result.skipped != 0) return std::nullopt;
    const std::string extension = extensionOf(result);
    if (extension == "pdf")
        return lastLayout == "book" ? QCoreApplication::translate("quirewell::ExportSheet", "Print it at home, take it to any print shop, or send it to family.")
                                    : QCoreApplication::translate("quirewell::ExportSheet", "You can send it to your lawyer, print it, or keep it.");
    if (extension == "csv") return QCoreApplication::translate("quirewell::ExportSheet", "Open it in a spreadsheet app such as LibreOffice Calc or Excel.");
    return QCoreApplication::translate("quirewell::ExportSheet", "Open the page in any browser; keep its folder with it.");
}

QString proofNote(const Exported& result, const std::string& lastLayout) {
    // Both must hold for the family wording. A book saved as HTML, or a record in any format, gets
    // the text about lawyers and courts.
    if (lastLayout == "book" && extensionOf(result) == "pdf")
        return QCoreApplication::translate("quirewell::ExportSheet", "If anyone ever asks for proof that this file wasn't changed, give them this SHA-256. You can see "
                  "it again any time: File › Verify an Export…");
    return QCoreApplication::translate("quirewell::ExportSheet", "Your lawyer or a court may ask for this SHA-256: the same SHA-256 on their copy means it is exactly "
              "this file. You can see it again any time: File › Verify an Export…");
}

std::optional<QString> skippedLine(const Exported& result) {
    if (result.skipped < 1) return std::nullopt;
    return Counted::text(result.skipped, QCoreApplication::translate("quirewell::ExportSheet", "%1 conversation had no messages on these dates, so it has no file."),
                         QCoreApplication::translate("quirewell::ExportSheet", "%1 conversations had no messages on these dates, so they have no file."));
}

// The path to present as the thing that was saved. For a single HTML export, "Chat/page.html"
// gives "Chat", because the page and its pictures belong together; otherwise it is the path of the
// result.
std::filesystem::path item(const Exported& result) {
    if (isBatch(result)) return result.url;
    if (kindWord(result) == "HTML") return result.url.parent_path();
    return result.url;
}

QString pagesText(int64_t pages) {
    return Counted::text(pages, QCoreApplication::translate("quirewell::ExportSheet", "%1 page"), QCoreApplication::translate("quirewell::ExportSheet", "%1 pages"));
}

QString detailsLine(const Exported& result, const ExportText& words) {
    // For a batch this is the folder the files went into; for a single export it is the folder
    // around the item. An HTML page at "Documents/Chat/page.html" has the item "Documents/Chat"
    // and is therefore saved in "Documents".
    const std::filesystem::path folder = isBatch(result) ? result.url : item(result).parent_path();
    QStringList parts{QCoreApplication::translate("quirewell::ExportSheet", "Saved in %1").arg(folderName(folder))};
    // Page count and size are added only if the result has them, and joining a list leaves no
    // stray separator when one is missing.
    if (result.pages) parts << pagesText(*result.pages);
    if (result.bytes) parts << PlainText::fromUtf8(Formats::bytes(*result.bytes, words));
    return parts.join(" · ");
}

// Writes a folder the way a person would name it. With the home "/home/me",
// "/home/me/Documents/Chats" becomes "Documents › Chats", the home folder itself becomes "me", and
// a folder elsewhere keeps its full path.
QString folderName(const std::filesystem::path& folder, const std::filesystem::path& home) {
    // This tidies "." and ".." by the text alone; the disk isn't read and links aren't followed.
    const std::filesystem::path url = folder.lexically_normal();
    const std::filesystem::path base = home.lexically_normal();
    auto components = [](const std::filesystem::path& path) {
        std::vector<std::string> parts;
        for (const auto& part : path)
            if (!part.empty() && part != "/" && part != ".") parts.push_back(part.string());
        return parts;
    };
    const auto urlParts = components(url);
    const auto homeParts = components(base);
    auto displayName = [](const std::filesystem::path& path) {
        return QFileInfo(QString::fromStdString(path.string())).fileName();
    };
    if (urlParts == homeParts) return displayName(base);
    // The size is tested first because std::equal reads as many parts as the home has. Comparing
    // whole parts and not characters keeps "/home/meg" from passing as a folder inside "/home/me".
    if (urlParts.size() > homeParts.size() && std::equal(homeParts.begin(), homeParts.end(), urlParts.begin())) {
        QStringList names;
        std::filesystem::path reached = base;
        for (size_t i = homeParts.size(); i < urlParts.size(); ++i) {
            reached /= urlParts[i];
            names << displayName(reached);
        }
        // Three levels are shown in full; from four on only the last two remain, so a › b › c › d
        // becomes "… › c › d".
        if (names.size() >= 4) names = QStringList{"…", names[names.size() - 2], names.back()};
        return names.join(" › ");
    }
    QString path = QString::fromStdString(url.string());
    const QString homeText = QString::fromStdString(base.string());
    if (path.startsWith(homeText + "/")) path = "~" + path.mid(homeText.size());
    return path;
}

QString folderName(const std::filesystem::path& folder) {
    return folderName(folder, QDir::homePath().toStdString());
}

// Picks the sentence by the type of the exception, and its own what() text is never shown. The
// export's own failures are tried first, then a missing library, then errors of the file system,
// which read the same as cannotWrite; everything else gets the general sentence.
QString failureText(const std::exception& error) {
    if (const auto* failure = dynamic_cast<const ExportFiles::Failure*>(&error)) {
        switch (failure->kind) {
        case ExportFiles::Failure::Kind::cannotWrite: return QCoreApplication::translate("quirewell::ExportSheet", "The file could not be written in that folder.");
        case ExportFiles::Failure::Kind::noSpace: return QCoreApplication::translate("quirewell::ExportSheet", "There is not enough free space on that disk.");
        case ExportFiles::Failure::Kind::destinationRefused:
            return QCoreApplication::translate("quirewell::ExportSheet", "Something that is not an earlier export is in the way at that place, so it was left alone.");
        case ExportFiles::Failure::Kind::stopped:
            return {};  // a cancellation: its callers go back to the choices and show no failure
        }
    }
    if (dynamic_cast<const ExportJob::NoLibrary*>(&error)) return QCoreApplication::translate("quirewell::ExportSheet", "No Messages history is open.");
    if (dynamic_cast<const std::filesystem::filesystem_error*>(&error))
        return QCoreApplication::translate("quirewell::ExportSheet", "The file could not be written in that folder.");
    return QCoreApplication::translate("quirewell::ExportSheet", "The export could not be made.");
}

QString failureText(const ExportResult& result) {
    // With no exception stored, an empty error gives an empty text. Any other error text is
    // wrapped in a plain runtime_error, which matches none of the known types and so ends in the
    // general sentence.
    if (!result.failure) return result.error.empty() ? QString() : failureText(std::runtime_error(result.error));
    try {
        // A stored exception can only be looked at by throwing it again. Catching it by reference
        // keeps its real type, which the casts in the other overload depend on.
        std::rethrow_exception(result.failure);
    } catch (const std::exception& error) {
        return failureText(error);
    } catch (...) {
        // Something thrown that isn't a std::exception has no type to go by, so it too ends in the
        // general sentence.
        return failureText(std::runtime_error(result.error));
    }
}

}  // namespace quirewell::ExportTexts
