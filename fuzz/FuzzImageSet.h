#pragma once
// The pictures the fuzzer names: valid, truncated, corrupt and lying image
// files written once into a directory, plus paths that name no image at all.

#include <QString>
#include <QStringList>

class FuzzImageSet {
public:
    // Writes the files into `directory`, which must exist.
    explicit FuzzImageSet(const QString& directory);

    int count() const;
    QString path(int index) const;

private:
    void add(const QString& name, const QByteArray& bytes);

    QString directory;
    QStringList paths;
};
