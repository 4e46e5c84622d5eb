#pragma once
#include "catalogue/core/NkTnVedPicker.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// What the picker tests share: the index of the first node whose text begins so (-1
// for none), and a file's bytes (empty when it cannot be read).
inline int nodeIndex(const TNkTnVedPicker& picker, const QString& begin)
{
    for (int i = 0; i < picker.nodes().size(); ++i)
        if (picker.nodes().at(i).text.startsWith(begin))
            return i;
    return -1;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
