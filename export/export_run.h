// The whole export: the material read once, every chosen format's tree made, and only then
// each written as <output>/<short name>-<format>/<short name>/ and <output>/<short
// name>-<format>.zip, replacing what an earlier export left there. A failure writes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/material.h"

namespace haul_export {

struct ExportConfiguration {
    package::PackageLayout layout;     // the output directory too
    std::vector<std::string> formats;  // names of exportFormats(); empty: every format
    // Why the package is not proven sound, for an export forced without that proof: written to
    // every export as unprovenNoteFile. Empty: the package is proven sound, and no note is added.
    std::string unproven;
};

// The note of a forced export, at the root of each export's directory and zip.
inline const char* const unprovenNoteFile = "UNPROVEN.txt";

struct ExportedFormat {
    std::string format;
    std::string directory;  // <output>/<short>-<format>/<short>
    std::string zip;
    std::size_t files = 0;
    std::uintmax_t zipBytes = 0;
    std::vector<std::string> leftOut;  // a line for each solution the format has no folder for
    // Why the format was skipped (a declared limit it cannot state); empty: written.
    std::string skipped;
};

// A format that cannot state a declared limit is skipped, with its reason, and the others written.
// Throws ExportError (and DeclarationError, TestSetError) with one line.
std::vector<ExportedFormat> runExport(const ExportConfiguration& configuration);

}  // namespace haul_export
