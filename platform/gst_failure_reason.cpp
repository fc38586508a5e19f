// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gst_failure_reason.h"

#include <cerrno>
#include <cstring>
#include <gst/gst.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelo::gst {

namespace {

const char *const kNotFound = "not found";
const char *const kCannotBeRead = "cannot be read";
const char *const kNotAudio = "not an audio file";
const char *const kNoSoundServer = "the sound server is not running";
const char *const kSoundServerStopped = "the sound server stopped";

std::string OwnText(const GError *error)
{
    std::string text = error && error->message ? error->message : "";
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
    return text.empty() ? std::string("cannot be played") : text;
}

} // namespace

std::string FileProblem(const std::string &path)
{
    // A code 0 would end the name early: the file opened would not be the one named.
    if (path.empty() || path.find('\0') != std::string::npos)
        return kNotFound;
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
        case ELOOP:
        case ENAMETOOLONG:
            return kNotFound;
        default:
            return kCannotBeRead;
        }
    }
    if (S_ISDIR(info.st_mode))
        return "is a folder";
    if (!S_ISREG(info.st_mode))
        return "not a regular file";
    if (::access(path.c_str(), R_OK) != 0)
        return errno == ENOENT ? kNotFound : kCannotBeRead;
    return {};
}

std::string ErrorReason(const GError *error, const ErrorSource &where)
{
    if (!error)
        return OwnText(error);
    // Once the sink played, whatever breaks in it is the server going away
    // ("pa_stream_writable_size() failed: Connection terminated").
    if (where.fromSink && where.opened)
        return kSoundServerStopped;
    // No audio stream to play: a tag without frames, a damaged container. Typefinding and
    // demuxing say it in many ways ("missing a plug-in", "Internal data stream error").
    if (!where.fromSink && !where.audio
        && (error->domain == GST_STREAM_ERROR
            || (error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN)))
        return kNotAudio;
    if (error->domain == GST_RESOURCE_ERROR) {
        // pulsesink reports a server it cannot reach as "Failed to connect: ..."; a
        // stream the server refuses ("Failed to connect stream: ...") is another matter.
        const std::string text = error->message ? error->message : "";
        if (where.fromSink && text.find("stream") == std::string::npos)
            return kNoSoundServer;
        switch (error->code) {
        case GST_RESOURCE_ERROR_NOT_FOUND:
            return kNotFound;
        case GST_RESOURCE_ERROR_OPEN_READ:
        case GST_RESOURCE_ERROR_READ:
        case GST_RESOURCE_ERROR_SEEK:
        case GST_RESOURCE_ERROR_NOT_AUTHORIZED:
            return kCannotBeRead;
        default:
            return OwnText(error);
        }
    }
    if (error->domain == GST_STREAM_ERROR) {
        switch (error->code) {
        case GST_STREAM_ERROR_TYPE_NOT_FOUND:
        case GST_STREAM_ERROR_WRONG_TYPE:
        case GST_STREAM_ERROR_DEMUX:
        case GST_STREAM_ERROR_DECODE:
        case GST_STREAM_ERROR_FORMAT:
            return kNotAudio;
        default:
            return OwnText(error);
        }
    }
    return OwnText(error);
}

} // namespace zelo::gst
