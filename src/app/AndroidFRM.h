#pragma once
#include "platform/Form.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

class QCheckBox;
class QLineEdit;
class QPushButton;

// "Android сканер штрих-кодов": shows the pairing text as a QR code for the phone
// scanner app to read; closes with OK when a phone connects or the user chooses to
// work with the scanner.
class TAndroidFRM : public platform::TForm
{
    Q_OBJECT
public:
    explicit TAndroidFRM(QWidget* parent = nullptr);

    void FormShow() override;
    // Encodes edQR (error correction H, quiet zone of 4 modules) and repaints.
    void RefreshQRCode();
    // The current symbol drawn into `target`, scaled to fit: white ground, black modules.
    void paintSymbol(QPainter& painter, const QRectF& target) const;

    // The pairing text, not shown.
    QLineEdit* edQR;
    QWidget* pbPreview;
    QCheckBox* cbServer;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    QList<QRectF> m_modules; // dark areas in symbol units
    QSizeF m_size;           // the symbol with its quiet zone
};

extern TAndroidFRM* AndroidFRM;
