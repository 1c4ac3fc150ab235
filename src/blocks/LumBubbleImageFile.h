#pragma once
// An image file, opened for reading only when it is a regular file (symbolic
// links followed). Decoding runs on the GUI thread: a named pipe would block
// the opening thread until a writer came, and a device may never end.

#include <QFile>
#include <QString>

class LumBubbleImageFile : public QFile {
public:
    explicit LumBubbleImageFile(const QString& path);

    // Opens the file read-only. False, with nothing opened, for a path that
    // names anything but a regular file.
    bool openRegular();

    // The path as given, also once the file is opened from a handle: image
    // readers take the format their suffix suggests first.
    QString fileName() const override;

private:
    QString path;
};
