// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace openfile {

// What asking about a volume's root came to.
enum class RootAnswer
{
    // A folder whose entries can be listed.
    Folder,
    // It answered: no such folder, or one that cannot be listed.
    NotAFolder,
    // No answer within the bound (a dead network share or FUSE mount).
    NotAnswering,
};

// Asks whether volume roots can be read, each root on a thread of its own, with a bound on
// how long anyone waits. A root that never answers holds one thread, stuck in the file
// system until it answers, and no more: while a question about a root is under way, a
// new one joins it (from any opening of the window) instead of asking again, and after
// the bound it is told NotAnswering at once. Once a question has its answer the next one
// asks afresh. Shared by every copy of a FileSystem; may be asked on any thread but the
// window thread (asking waits up to the bound).
class RootChecks
{
public:
    static constexpr std::chrono::milliseconds kDefaultBound { 2000 };

    explicit RootChecks(std::chrono::milliseconds bound = kDefaultBound);

    // The answer to isReadableFolder(root), which runs on a thread of its own unless a
    // question about root is under way; waits until the bound has passed since that
    // question was asked. isReadableFolder must touch nothing but what it holds.
    [[nodiscard]] RootAnswer ask(
        const QString &root, const std::function<bool(const QString &)> &isReadableFolder);
    // How many roots have a question under way (one stuck in a dead mount counts until
    // the mount answers).
    [[nodiscard]] int questionsUnderWay() const;

private:
    struct Shared;

    std::chrono::milliseconds m_bound;
    // Shared with the threads of the questions, which may outlive this object.
    std::shared_ptr<Shared> m_shared;
};

} // namespace openfile
