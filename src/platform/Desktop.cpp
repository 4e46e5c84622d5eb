/*
 * Hands paths and web addresses to the desktop through QDesktopServices, or to one hook shared by
 * both calls while it is set.
 */
#include "platform/Desktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

namespace {
std::function<bool(const QString&)>& hook()
{
    static std::function<bool(const QString&)> h;
    return h;
}
} // namespace

bool openDocument(const QString& path)
{
    if (hook())
        return hook()(path);
    // fromLocalFile keeps a # or % in a file name as part of the path.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool openUrl(const QString& url)
{
    if (hook())
        return hook()(url);
    return QDesktopServices::openUrl(QUrl(url));
}

namespace testing {
void setOpenDocumentHook(std::function<bool(const QString&)> h)
{
    hook() = std::move(h);
}
} // namespace testing

} // namespace platform
