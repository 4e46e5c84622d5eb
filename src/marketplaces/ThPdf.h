#pragma once
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

// Fetches an OZON package-label file on a thread of its own and saves it into
// "!OZON!" (see FbsUnit::SaveLabelFile). It never touches the window: its end comes
// as one of two signals, which the window takes by queued connections on its own
// thread. Setting `stop` ends the download as the user's stop of a request does.
// Frees itself when it ends.
class ThPdf : public QThread
{
    Q_OBJECT
public:
    ThPdf(const QString& address, const QString& folder, std::shared_ptr<const std::atomic<bool>> stop,
          QObject* parent = nullptr);

signals:
    void saved(const QString& path);
    void failed(const QString& why);

protected:
    void run() override;

private:
    QString m_address;
    QString m_folder;
    std::shared_ptr<const std::atomic<bool>> m_stop;
};
