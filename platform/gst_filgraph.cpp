// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gst_filgraph.h"

FilgraphManagerFactory::FilgraphManagerFactory(QString audioSink)
    : m_audioSink(std::move(audioSink))
{
}

std::shared_ptr<IMediaGraph> FilgraphManagerFactory::CreateGraph()
{
    return nullptr;
}
