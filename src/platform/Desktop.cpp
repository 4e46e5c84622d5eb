#include "platform/Desktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

namespace {
std::function<void(const QString&)>& hook()
{
    static std::function<void(const QString&)> h;
    return h;
}
} // namespace

bool openDocument(const QString& path)
{
    if (hook()) {
        hook()(path);
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

namespace testing {
void setOpenDocumentHook(std::function<void(const QString&)> h)
{
    hook() = std::move(h);
}
} // namespace testing

} // namespace platform
