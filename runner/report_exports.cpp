// Recording the exports in the report and its page.
#include "runner/report_exports.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "runner/html_report.h"
#include "runner/json_report.h"
#include "runner/messages.h"
#include "runner/page_messages.h"

namespace runner {

namespace {

// Beside its place and renamed there, so that a reader never sees half a file.
bool writeWhole(const std::string& path, const std::string& text) {
    // The process id keeps two processes writing the same path off each other's temporary file;
    // the same directory keeps the rename within one file system.
    const std::string temporary = path + ".partial-" + std::to_string(getpid());
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing flushes the buffer, so a write that fails only then, as on a full disk, is seen by
    // the check below before the old file is replaced.
    file.close();
    if (!file || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string recordExports(const std::string& jsonPath, const std::string& pagePath,
                          const std::vector<ExportEntry>& exports) {
    std::ifstream file(jsonPath, std::ios::binary);
    // A report that cannot be opened is no error: there is nothing to list the exports in.
    if (!file) return "";
    std::ostringstream text;
    text << file.rdbuf();
    ReadReport read = readJsonReport(text.str());
    if (!read.document) return messages::cannotReadReport(jsonPath, read.error);
    ReportDocument& report = *read.document;
    if (!report.sound()) return "";
    // Assigned, not appended, so exporting twice leaves no duplicates.
    report.complete()->exports = exports;
    const bool json = writeWhole(jsonPath, formatJsonDocument(report));
    // Tried even when the JSON could not be written; either failure is reported.
    const bool page = writeWhole(pagePath, formatHtmlReport(report));
    return json && page ? "" : messages::cannotRecordExports(jsonPath);
}

}  // namespace runner
