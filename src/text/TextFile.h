#pragma once
// Windows-1251 text files: lines read with CR, LF or CR LF, written with CR LF,
// every write replacing the old file atomically.
#include "text/FileStamp.h"
#include "text/TextLines.h"

#include <QString>

class QFileDevice;
#include <string>
#include <vector>

// Splits bytes into lines at CR, LF or CR LF. A final line end adds no empty line.
LineList SplitLines(const std::string& bytes);

// Each line followed by CR LF, the last one included.
std::string JoinLinesCrLf(const TextLines& lines);

// Whole file as bytes; raises std::runtime_error naming the file.
std::string ReadFileBytes(const QString& path);
// With stamp, also the file as it was opened: a write by someone else during the read
// or after it leaves the file different from the stamp.
TextLines ReadLines(const QString& path, FileStamp* stamp = nullptr);

// Writes into a temporary file in the target's folder and renames it over the target.
// On failure the old file stays whole and the error names the file. Returns the stamp of
// the file written, taken before it is put in place, so that nobody else's write is taken for ours.
FileStamp ReplaceFile(const QString& path, const std::string& bytes);
FileStamp WriteLines(const QString& path, const TextLines& lines);

// Why a file operation failed, in Russian words: Qt's own texts are English.
QString FileErrorText(const QFileDevice& file);

// A model path (Windows-1251 bytes, '\' or '/' between folders) as a path on this disk.
QString DiskPath(const std::string& path);
