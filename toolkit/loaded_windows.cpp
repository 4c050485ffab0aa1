// The collection of loaded windows.
#include "toolkit/loaded_windows.h"

#include <algorithm>

namespace toolkit {

// Keeps one program-wide list of guarded window pointers. The methods reach it through windows(),
// which first drops the pointers that destroyed windows left null, so an index can shift between
// two calls.
QList<QPointer<QWidget>>& LoadedWindows::windows()
{
    static QList<QPointer<QWidget>> loaded;
    loaded.removeAll(nullptr); // a window destroyed without being unloaded
    return loaded;
}

void LoadedWindows::add(QWidget* window)
{
    if (window && !contains(window))
        windows().append(window);
}

void LoadedWindows::remove(QWidget* window)
{
    windows().removeAll(window);
}

qsizetype LoadedWindows::count()
{
    return windows().size();
}

QWidget* LoadedWindows::at(qsizetype index)
{
    // value() gives null for an index out of range.
    return windows().value(index);
}

bool LoadedWindows::contains(const QWidget* window)
{
    const auto& loaded = windows();
    return std::any_of(loaded.cbegin(), loaded.cend(),
        [window](const QPointer<QWidget>& w) { return w == window; });
}

void LoadedWindows::unload(QWidget* window)
{
    if (!window)
        return;
    window->close();
    remove(window);
}

} // namespace toolkit
