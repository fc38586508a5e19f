// SPDX-License-Identifier: GPL-3.0-or-later
#include "openfile/root_checks.h"

#include "openfile/logging.h"

#include <QHash>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace openfile {
namespace {

using Clock = std::chrono::steady_clock;

// One question about a root, from the moment it is asked until its answer.
struct Question
{
    Clock::time_point askedAt;
    std::optional<bool> readable;
    // Whether a waiter has already said that it does not answer.
    bool reported = false;
};

} // namespace

struct RootChecks::Shared
{
    std::mutex mutex;
    // Told whenever any question gets its answer.
    std::condition_variable answered;
    // The roots whose question is under way.
    QHash<QString, std::shared_ptr<Question>> underWay;
};

RootChecks::RootChecks(std::chrono::milliseconds bound)
    : m_bound(bound)
    , m_shared(std::make_shared<Shared>())
{
}

RootAnswer RootChecks::ask(
    const QString &root, const std::function<bool(const QString &)> &isReadableFolder)
{
    std::unique_lock lock(m_shared->mutex);
    std::shared_ptr<Question> question = m_shared->underWay.value(root);
    if (!question) {
        question = std::make_shared<Question>();
        question->askedAt = Clock::now();
        try {
            std::thread([shared = m_shared, question, root, isReadableFolder] {
                bool readable = false;
                try {
                    readable = isReadableFolder(root);
                } catch (...) {
                    // A question that fails counts as a root that cannot be read.
                }
                const std::lock_guard answer(shared->mutex);
                question->readable = readable;
                if (shared->underWay.value(root) == question)
                    shared->underWay.remove(root);
                shared->answered.notify_all();
            }).detach();
        } catch (const std::system_error &error) {
            qCWarning(lcOpenFile, "No thread to ask whether %s can be read (%s)",
                qUtf8Printable(root), error.what());
            return RootAnswer::NotAnswering;
        }
        m_shared->underWay.insert(root, question);
    }
    m_shared->answered.wait_until(
        lock, question->askedAt + m_bound, [&question] { return question->readable.has_value(); });
    if (!question->readable) {
        if (!question->reported) {
            question->reported = true;
            qCWarning(lcOpenFile,
                "The volume %s has not answered in %lld ms: shown as not answering",
                qUtf8Printable(root), static_cast<long long>(m_bound.count()));
        }
        return RootAnswer::NotAnswering;
    }
    return *question->readable ? RootAnswer::Folder : RootAnswer::NotAFolder;
}

int RootChecks::questionsUnderWay() const
{
    const std::lock_guard lock(m_shared->mutex);
    return static_cast<int>(m_shared->underWay.size());
}

} // namespace openfile
