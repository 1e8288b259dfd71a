// Writing and reading zip archives with libzip.
#include "export/zip_archive.h"

#include <zip.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "export/export_error.h"
#include "export/messages.h"

namespace haul_export {
namespace {

// 1 January 2000, 00:00, as the MS-DOS date and time fields of a zip entry. Set as fields, not
// as a time_t, so that the machine's time zone cannot change them.
constexpr zip_uint16_t fixedDosDate = ((2000 - 1980) << 9) | (1 << 5) | 1;
constexpr zip_uint16_t fixedDosTime = 0;

// The type bits are combined with the permission bits: 0100000 | 0644 gives 0100644.
constexpr zip_uint32_t unixFileType = 0100000;
constexpr zip_uint32_t unixDirectoryType = 0040000;

// Discarding drops pending changes without writing, so an exception halfway through writeZip
// leaves no partial archive.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// The Unix mode sits in the upper 16 bits of the external attributes, so 0100644 (0x81A4) is
// stored as 0x81A40000. readZip shifts it back down.
void setAttributes(zip_t* archive, zip_int64_t index, zip_uint32_t mode, const std::string& path) {
    if (zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                         ZIP_OPSYS_UNIX, mode << 16) != 0 ||
        zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), fixedDosTime, fixedDosDate,
                             0) != 0) {
        throw ExportError(messages::cannotWriteZip(path, zip_strerror(archive)));
    }
}

}  // namespace

void writeZip(const FileTree& tree, const std::string& zipPath) {
    // ZIP_EXCL below refuses an existing file, so the old one goes first. The result is ignored
    // because a missing file is the normal case.
    std::remove(zipPath.c_str());
    int error = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_EXCL, &error));
    if (!archive) {
        // A failed open leaves no archive to ask for a message, so the bare code is turned into
        // text. That text belongs to details and is copied before zip_error_fini.
        zip_error_t details;
        zip_error_init_with_code(&details, error);
        const std::string why = zip_error_strerror(&details);
        zip_error_fini(&details);
        throw ExportError(messages::cannotWriteZip(zipPath, why));
    }

    // Directories and files in one path order, each directory before what it holds.
    std::map<std::string, const TreeFile*> entries;
    // The trailing slash makes a directory's name a prefix of everything inside it, so "a/" sorts
    // before "a/b". A null pointer marks the entry as a directory for the loop below.
    for (const auto& directory : tree.directories()) entries[directory.first + "/"] = nullptr;
    for (const auto& [path, file] : tree.files()) entries[path] = &file;

    for (const auto& [name, file] : entries) {
        zip_int64_t index = -1;
        if (file == nullptr) {
            index = zip_dir_add(archive.get(), name.c_str(), ZIP_FL_ENC_UTF_8);
            if (index < 0)
                throw ExportError(messages::cannotWriteZip(zipPath, zip_strerror(archive.get())));
            setAttributes(archive.get(), index, unixDirectoryType | 0755, zipPath);
            continue;
        }
        // The tree outlives zip_close, which reads the buffers: no copy is needed.
        zip_source_t* source =
            zip_source_buffer(archive.get(), file->bytes.data(), file->bytes.size(), 0);
        if (source == nullptr)
            throw ExportError(messages::cannotWriteZip(zipPath, zip_strerror(archive.get())));
        // On success the archive takes ownership of source. On failure it stays ours and has to be
        // freed before throwing.
        index = zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            throw ExportError(messages::cannotWriteZip(zipPath, zip_strerror(archive.get())));
        }
        setAttributes(archive.get(), index, unixFileType | (file->executable ? 0755 : 0644),
                      zipPath);
    }
    // The file contents are read and written only here, so errors from the whole archive can
    // surface at this point. A failed close does not free the archive: the message is copied out
    // first, and the unique_ptr then discards it.
    if (zip_close(archive.get()) != 0) {
        const std::string why = zip_strerror(archive.get());
        throw ExportError(messages::cannotWriteZip(zipPath, why));
    }
    // A successful zip_close has already freed the archive, so the pointer must be given up or the
    // deleter would free it a second time.
    archive.release();
}

// The whole archive is loaded into memory, each entry's bytes uncompressed. The archive is opened
// read-only, so discarding it at the end loses nothing.
std::vector<ZipEntry> readZip(const std::string& zipPath) {
    int error = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(zipPath.c_str(), ZIP_RDONLY, &error));
    if (!archive) throw ExportError(messages::cannotReadZip(zipPath));
    std::vector<ZipEntry> entries;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const zip_uint64_t index = static_cast<zip_uint64_t>(i);
        ZipEntry entry;
        entry.name = zip_get_name(archive.get(), index, 0);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive.get(), index, 0, &system, &attributes);
        entry.mode = attributes >> 16;
        zip_stat_t status;
        zip_stat_index(archive.get(), index, 0, &status);
        // Directories and empty files have nothing to read and keep an empty bytes string.
        if (status.size > 0) {
            zip_file_t* file = zip_fopen_index(archive.get(), index, 0);
            if (file == nullptr) throw ExportError(messages::cannotReadZip(zipPath));
            entry.bytes.resize(status.size);
            // The entry is closed before the result is checked, so the throw below does not leak
            // it. Both a read error (-1) and a short read differ from the expected size.
            const zip_int64_t got = zip_fread(file, entry.bytes.data(), status.size);
            zip_fclose(file);
            if (got != static_cast<zip_int64_t>(status.size)) {
                throw ExportError(messages::cannotReadZip(zipPath));
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace haul_export
