/*
 * Builds the window that cuts a code file into blocks and runs the split when OK is pressed. The
 * path comes from the main window, from the file dialog or from typing, and BitBtn1Click reads it
 * from EditCutFile only at the end, so the last value shown is the one used. Drop::SplitFolder is
 * shared state: it is where the file dialog opens and where the parts go. Progress is shown on the
 * main window's bar, because this window has none of its own.
 */
#include "app/frmDrop.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
#include "platform/Widgets.h"

#include "app/Markirovka.h"
#include "platform/Prompt.h"
#include "platform/Wait.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmDrop* frmDrop = nullptr;

TfrmDrop::TfrmDrop(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"frmDrop"_s);
    setCaption(u"Дробление файла csv"_s);

    auto* v = new QVBoxLayout(this);

    auto* fileRow = new QHBoxLayout;
    EditCutFile = platform::make<QLineEdit>(this, "EditCutFile");
    EditCutFile->setMinimumWidth(380);
    SpeedButton1 = platform::make<QToolButton>(this, "SpeedButton1");
    SpeedButton1->setText(u"..."_s);
    fileRow->addWidget(EditCutFile, 1);
    fileRow->addWidget(SpeedButton1);
    v->addLayout(fileRow);

    auto* sizeRow = new QHBoxLayout;
    Label1 = platform::make<QLabel>(this, "Label1");
    Label1->setText(u"Разделить на блоки по"_s);
    edKol = platform::make<QLineEdit>(this, "edKol");
    edKol->setText(u"5000"_s);
    edKol->setFixedWidth(70);
    Label2 = platform::make<QLabel>(this, "Label2");
    Label2->setText(u"кодов"_s);
    sizeRow->addWidget(Label1);
    sizeRow->addWidget(edKol);
    sizeRow->addWidget(Label2);
    sizeRow->addStretch();
    v->addLayout(sizeRow);

    const QStringList lines = {
        u"При загрузке больших файлов вывод на печать будет происходить"_s,
        u"очень  долго  и велика  вероятность нехватки  памяти  Вашего ПК"_s,
        u"Лучше разделить файл на блоки размером не более  5000  кодов."_s,
        u"Исходный файл при этом не изменится. В папке рядом с ним "_s,
        u"будут созданы несколько файлов с суффиксом _Nxx, где хх номер"_s,
        u"блока по порядку. Из этих файлов и следует печатать этикетки"_s,
    };
    // The object names continue after Label1 and Label2 above: i = 0 gives Label3 and the sixth
    // line, i = 5, gives Label8.
    for (int i = 0; i < lines.size(); ++i) {
        auto* l = new QLabel(lines.at(i), this);
        l->setObjectName(u"Label%1"_s.arg(i + 3));
        v->addWidget(l);
    }

    auto* buttons = new QHBoxLayout;
    BitBtn1 = platform::make<QPushButton>(this, "BitBtn1");
    BitBtn1->setText(u"OK"_s);
    BitBtn1->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    v->addLayout(buttons);

    platform::routeTypedKeys(edKol, [this](QChar& key) { edKolKeyPress(key); });
    connect(SpeedButton1, &QToolButton::clicked, this, platform::guarded(this, &TfrmDrop::SpeedButton1Click));
    connect(BitBtn1, &QPushButton::clicked, this, platform::guarded(this, &TfrmDrop::BitBtn1Click));
}

void TfrmDrop::FormActivate()
{
    // Replaces whatever path the field held on each activation, so a path typed earlier does not
    // survive. Without a main window the field is left as it is.
    if (Markirovka)
        EditCutFile->setText(Markirovka->sBarPanel1->text());
}

void TfrmDrop::SpeedButton1Click()
{
    const QString file = platform::prompt().openFile(
        u"Файл с кодами маркировки"_s, u"Файлы полученные из СУЗ ЧЗ (*.csv, *.txt)|*.csv;*.txt"_s,
        Drop::SplitFolder);
    // An empty name means nothing was picked: the field and the remembered folder both stay
    // unchanged.
    if (file.isEmpty())
        return;
    EditCutFile->setText(file);
    Drop::SplitFolder = QFileInfo(file).absolutePath();
}

void TfrmDrop::edKolKeyPress(QChar& key)
{
    if (!platform::isDigitOrBackspace(key))
        key = QChar();
}

void TfrmDrop::BitBtn1Click()
{
    const QString file = EditCutFile->text().trimmed();
    if (file.isEmpty()) {
        platform::prompt().showMessage(u"Вы не выбрали файл, который нужно разделить."_s);
        EditCutFile->setFocus();
        return;
    }
    // Taken again from the field, since the path may have been typed or filled in by FormActivate
    // without passing through the file dialog.
    Drop::SplitFolder = QFileInfo(file).absolutePath();

    Drop::SplitProgress progress;
    // The callbacks are set only when the main window exists, as they work on its bar. They
    // capture the bar pointer itself, so the bar must outlive the split.
    if (Markirovka) {
        QProgressBar* bar = Markirovka->ProgressBar1;
        progress.start = [bar](int maximum) {
            bar->setMaximum(maximum);
            bar->setValue(0);
            bar->show();
        };
        progress.step = [bar](int position) {
            bar->setValue(position);
            // The split runs inside this click handler, so pending events are processed at each
            // step to let the bar repaint.
            platform::pumpEvents();
        };
        progress.finish = [bar] {
            bar->setValue(0);
            bar->hide();
        };
    }
    // An empty or zero size is not a size: the split refuses it.
    if (!Drop::SplitCodeFile(file, Drop::SplitFolder, edKol->text().toInt(), progress))
        platform::prompt().showMessage(u"Не удалось нарезать файл"_s);
    // Reached after a failed split as well, once its message has been shown, so the way the window
    // closes does not tell success from failure.
    reject();
}
