// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a player on this stack: the one-label Qt program with gst_init and a
// playbin playing the file it is given. bench/compare builds it with c++ and pkg-config
// and measures it beside the player.   Usage: floor_qt_playbin FILE
#include <QApplication>
#include <QLabel>
#include <gst/gst.h>

int main(int argc, char **argv)
{
    gst_init(&argc, &argv);
    if (argc != 2)
        return 2;
    gchar *uri = gst_filename_to_uri(argv[1], nullptr);
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    if (!uri || !playbin)
        return 2;
    g_object_set(playbin, "uri", uri, nullptr);
    g_free(uri);
    gst_element_set_state(playbin, GST_STATE_PLAYING);
    const QApplication app(argc, argv);
    QLabel label(QStringLiteral("Ten-line Qt Widgets program with a playbin"));
    label.show();
    const int status = QApplication::exec();
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
    return status;
}
