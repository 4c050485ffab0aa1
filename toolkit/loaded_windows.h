// The program's loaded windows, indexed from 0 in the order they were loaded.
// A window joins when it is loaded and leaves when it is unloaded (or destroyed).
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace toolkit {

class LoadedWindows final
{
public:
    static void add(QWidget* window);
    static void remove(QWidget* window);

    static qsizetype count();
    static QWidget* at(qsizetype index);
    static bool contains(const QWidget* window);

    // Unloads a window: closes it, which runs its unload handling and takes it out of
    // the collection. The window object itself is destroyed later by its owner, once no
    // nested event loop of it is still on the stack.
    static void unload(QWidget* window);

private:
    static QList<QPointer<QWidget>>& windows();
};

} // namespace toolkit
