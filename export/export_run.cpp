// Making the trees, then writing the directories and zips.
#include "export/export_run.h"

#include <filesystem>

#include "export/export_error.h"
#include "export/formats.h"
#include "export/messages.h"
#include "export/zip_archive.h"
#include "host/interrupts.h"

namespace haul_export {
namespace {

namespace fs = std::filesystem;

// The result refers into what exportFormats() returns, and runExport keeps its address, so that
// collection must outlive the run.
const ExportFormat& formatNamed(const std::string& name) {
    for (const ExportFormat& format : exportFormats()) {
        if (name == format.name) return format;
    }
    throw ExportError(messages::unknownFormat(name));
}

// Ctrl-C, SIGTERM and SIGHUP reach the interrupt watcher, not the export: the export stops at the
// next step instead, before it replaces another export.
void stopWhenInterrupted() {
    if (host::interruptRequested()) throw ExportError(messages::interrupted());
}

// A path that does not exist is no error for remove_all, so a first export passes through here as
// well.
void removeIfPresent(const fs::path& path) {
    std::error_code error;
    fs::remove_all(path, error);
    if (error) throw ExportError(messages::cannotWrite(path.string()));
}

// A rename does not replace a directory that has content, so runExport clears each destination
// first.
void moveInto(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::rename(from, to, error);
    if (error) throw ExportError(messages::cannotWrite(to.string()));
}

}  // namespace

std::vector<ExportedFormat> runExport(const ExportConfiguration& configuration) {
    std::vector<const ExportFormat*> chosen;
    if (configuration.formats.empty()) {
        for (const ExportFormat& format : exportFormats()) chosen.push_back(&format);
    } else {
        for (const std::string& name : configuration.formats) chosen.push_back(&formatNamed(name));
    }

    const ExportMaterial material = loadMaterial(configuration.layout);
    std::vector<FormatTree> trees;
    std::vector<ExportedFormat> skipped;
    // Erasing a skipped format keeps chosen[i] and trees[i] paired for the writing loop: of A, B,
    // C with B skipped, chosen holds A, C and trees holds their two trees. erase returns the next
    // position, so only the success path advances the iterator.
    for (auto format = chosen.begin(); format != chosen.end();) {
        stopWhenInterrupted();
        try {
            trees.push_back((*format)->write(material));
            // Added to the tree itself, the note reaches both the directory and the zip and counts
            // in the reported number of files.
            if (!configuration.unproven.empty())
                trees.back().files.add(unprovenNoteFile,
                                       messages::unprovenNote(configuration.unproven));
            ++format;
        } catch (const LimitNotStated& error) {
            // LimitNotStated derives from ExportError, so its handler must come first or a skip
            // would end the whole run.
            ExportedFormat result;
            result.format = (*format)->name;
            result.skipped = messages::formatSkipped((*format)->name, configuration.layout.problem,
                                                     error.what());
            skipped.push_back(result);
            format = chosen.erase(format);
        } catch (const ExportError& error) {
            throw ExportError(std::string((*format)->name) + ": " + error.what());
        }
    }

    const fs::path output = configuration.layout.exportOutput;
    std::error_code error;
    fs::create_directories(output, error);
    if (error) throw ExportError(messages::cannotWrite(output.string()));
    const std::string& shortName = material.problem.metadata.shortName;
    std::vector<ExportedFormat> exported;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        stopWhenInterrupted();
        const std::string base = shortName + "-" + chosen[i]->name;
        // Staging inside the output directory lets the later moves be plain renames. Short name
        // "sum" and format "x" give ".sum-x.new", "sum-x" and "sum-x.zip".
        const fs::path staging = output / ("." + base + ".new");
        const fs::path directory = output / base;
        const fs::path zip = output / (base + ".zip");
        // A run that stopped midway may have left its staging directory behind.
        removeIfPresent(staging);
        fs::create_directory(staging, error);
        if (error) throw ExportError(messages::cannotWrite(staging.string()));
        writeTree(trees[i].files, staging / shortName);
        writeZip(trees[i].files, (staging / "package.zip").string());
        // Last check for this format: from here the replacement runs through without stopping for
        // an interrupt.
        stopWhenInterrupted();
        // The new export replaces the old one only once it is whole.
        removeIfPresent(zip);
        // The zip leaves staging first, so the directory moved below holds only the short name's
        // folder.
        moveInto(staging / "package.zip", zip);
        removeIfPresent(directory);
        moveInto(staging, directory);

        ExportedFormat result;
        result.format = chosen[i]->name;
        result.directory = (directory / shortName).string();
        result.zip = zip.string();
        result.files = trees[i].files.files().size();
        result.leftOut = trees[i].leftOut;
        result.zipBytes = fs::file_size(zip);
        exported.push_back(result);
    }
    // Skipped formats follow the written ones, whatever order was asked for.
    exported.insert(exported.end(), skipped.begin(), skipped.end());
    return exported;
}

}  // namespace haul_export
