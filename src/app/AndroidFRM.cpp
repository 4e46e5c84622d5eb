/*
 * Shows a text as a QR code in a fixed box beside instructions for the phone. The text waits in
 * the hidden edit edQR; FormShow calls RefreshQRCode, which turns it into rectangles in symbol
 * units, and each repaint of the box goes through paintSymbol, which scales them to the box.
 * Nothing here watches edQR, so code that changes it while the form is open must call
 * RefreshQRCode itself.
 */
#include "app/AndroidFRM.h"

#include "labels/DataMatrix.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <zint.h>

using namespace Qt::StringLiterals;
using namespace platform::controls;

TAndroidFRM* AndroidFRM = nullptr;

namespace {

// The paint box of the symbol.
class QrBox : public QWidget
{
public:
    QrBox(TAndroidFRM* form, QWidget* parent) : QWidget(parent), m_form(form) {}

protected:
    // Drawing is left to the form, which holds the symbol; the box only supplies its painter and
    // area.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        m_form->paintSymbol(p, rect());
    }

private:
    TAndroidFRM* m_form;
};

QLabel* label(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignHCenter);
    return l;
}

} // namespace

TAndroidFRM::TAndroidFRM(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"AndroidFRM"_s);
    setCaption(u"Android сканер штрих-кодов"_s);
    auto* h = new QHBoxLayout(this);
    edQR = edit(this, "edQR");
    edQR->hide();
    pbPreview = new QrBox(this, this);
    pbPreview->setObjectName(u"pbPreview"_s);
    pbPreview->setFixedSize(260, 260);
    h->addWidget(pbPreview);

    auto* v = new QVBoxLayout;
    v->addWidget(label(this, u"Запустите на телефоне приложение"_s));
    auto* app = label(this, u"«Textorian Сканер»"_s);
    QFont bold = app->font();
    bold.setBold(true);
    app->setFont(bold);
    v->addWidget(app);
    v->addWidget(label(this, u"Наведите камеру телефона на QR-код"_s));
    v->addWidget(label(this, u"расположенный на этой форме"_s));
    v->addWidget(label(this, u"После сканирования форма закроется"_s));
    auto* ready = label(this, u"Телефон готов к работе!"_s);
    ready->setFont(bold);
    v->addWidget(ready);
    auto* keyboard = platform::make<QGroupBox>(this, "gbServer");
    keyboard->setTitle(u"Для передачи кодов в другие программы:"_s);
    auto* kv = new QVBoxLayout(keyboard);
    kv->addWidget(new QLabel(u"(блокнот, world, 1С, т.н. эмуляция клавиатуры)"_s, keyboard));
    cbServer = check(keyboard, "cbServer", u"       установите эту галочку"_s);
    cbServer->setChecked(false);
    kv->addWidget(cbServer);
    v->addWidget(keyboard);
    v->addStretch();
    BitBtn1 = button(this, "BitBtn1", u"Работать со сканером"_s);
    BitBtn2 = button(this, "BitBtn2", u"Отменить подключение"_s);
    v->addWidget(BitBtn1);
    v->addWidget(BitBtn2);
    h->addLayout(v);
    // Taken after the layout is filled, since the hint is computed from its contents.
    setFixedSize(sizeHint());

    connect(BitBtn1, &QPushButton::clicked, this, platform::guarded([this] { accept(); }));
    connect(BitBtn2, &QPushButton::clicked, this, platform::guarded([this] { reject(); }));
}

void TAndroidFRM::FormShow()
{
    // Centred on the main window.
    if (QWidget* main = platform::dialogParent())
        move(main->geometry().center() - rect().center());
    RefreshQRCode();
}

void TAndroidFRM::RefreshQRCode()
{
    // Cleared first, so that an empty text or a failed encoding leaves a blank white box instead
    // of the previous code.
    m_modules.clear();
    m_size = QSizeF();
    labels::ZintSymbol z;
    z->symbology = BARCODE_QRCODE;
    z->input_mode = UNICODE_MODE;
    z->option_1 = 4; // error correction level H
    z->whitespace_width = 4;
    z->whitespace_height = 4;
    const QByteArray data = edQR->text().toUtf8();
    // Results below ZINT_ERROR are warnings at most, and the symbol is still usable. The
    // rectangles are copied out because painting happens later, without the zint symbol.
    if (!data.isEmpty() &&
        ZBarcode_Encode_and_Buffer_Vector(z.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                                          int(data.size()), 0) < ZINT_ERROR &&
        z->vector) {
        m_size = QSizeF(z->vector->width, z->vector->height);
        for (const zint_vector_rect* r = z->vector->rectangles; r; r = r->next)
            m_modules.append(QRectF(r->x, r->y, r->width, r->height));
    }
    pbPreview->update();
}

void TAndroidFRM::paintSymbol(QPainter& painter, const QRectF& target) const
{
    painter.fillRect(target, Qt::white);
    if (m_size.isEmpty())
        return;
    // The smaller ratio keeps the modules square, and the origin centres the result. A symbol 65
    // units square in a 300 by 260 target gets scale 4, is drawn 260 wide and starts 20 from the
    // left and 0 from the top.
    const double scale = std::min(target.width() / m_size.width(), target.height() / m_size.height());
    const QPointF origin(target.x() + (target.width() - m_size.width() * scale) / 2,
                         target.y() + (target.height() - m_size.height() * scale) / 2);
    painter.save();
    // A pen would outline each rectangle and widen the dark modules.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF& r : m_modules)
        painter.drawRect(QRectF(origin + r.topLeft() * scale, r.size() * scale));
    painter.restore();
}
