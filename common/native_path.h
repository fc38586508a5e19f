// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

namespace modCommon {

// A file name on Linux is bytes, not text: most are UTF-8, but old disks and archives hold
// names that are not. The program keeps a path as a QString all the same: its UTF-8 is
// decoded, and each byte that is no part of valid UTF-8 stands as the lone surrogate
// U+DC80 + byte (0x80 to 0xff). Such a path is never handed to QFile, QDir or QFileInfo
// (they would encode it lossily): the file system is asked with NativeBytesFromPath, and
// a window shows DisplayedPath.

// The longest path, in bytes, that the kernel opens (PATH_MAX counts the final code 0).
inline constexpr qsizetype kLongestPathBytes = 4095;

// The path for the bytes a file system call gave (a name, a folder listing, argv).
[[nodiscard]] QString PathFromNativeBytes(const QByteArray &bytes);

// The bytes that name the file of path: the inverse of PathFromNativeBytes. Any other lone
// surrogate (which no file name gives) becomes U+FFFD's UTF-8.
[[nodiscard]] QByteArray NativeBytesFromPath(const QString &path);

// True when the path's bytes are valid UTF-8, so that the path goes as plain text (over
// the bus, into a settings file) and comes back the same.
[[nodiscard]] bool IsPlainText(const QString &path);

// The path as a window shows it: each byte that was no UTF-8 becomes U+FFFD.
[[nodiscard]] QString DisplayedPath(const QString &path);

// The current folder, from the kernel's bytes; empty when it cannot be read.
[[nodiscard]] QString CurrentFolder();

// The file: URL of an absolute path: "file://" and the path's bytes, percent-encoded
// except for "/" and the unreserved characters, so it is plain ASCII whatever the bytes.
// Runs of separators count as one, as the file system counts them.
[[nodiscard]] QString FileUrlOfPath(const QString &path);

// The local path a file: URL names, by QUrl's local-file rules and a few more: the
// scheme is "file", the host is empty or "localhost", there is no query or fragment, the
// path is absolute and its percent-decoded bytes hold no code 0 and fit kLongestPathBytes.
// Anything else names no local file: nothing. The bytes stand as PathFromNativeBytes says.
[[nodiscard]] std::optional<QString> LocalPathOfUrl(const QUrl &url);
[[nodiscard]] std::optional<QString> LocalPathOfUrl(const QString &url);

// True when an absolute path could name a file here: it starts with "/", holds no code 0
// and its bytes fit kLongestPathBytes.
[[nodiscard]] bool IsUsableAbsolutePath(const QString &path);

} // namespace modCommon
