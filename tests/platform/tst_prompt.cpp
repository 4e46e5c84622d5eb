#include "platform/Prompt.h"
#include "support/TestMain.h"

class TestPrompt : public QObject
{
    Q_OBJECT
private slots:
    void vclFilterBecomesQtFilter_data()
    {
        QTest::addColumn<QString>("vcl");
        QTest::addColumn<QString>("qt");
        QTest::newRow("one") << "Файлы кодов (*.csv)|*.csv"
                             << "Файлы кодов (*.csv)";
        QTest::newRow("two") << "Текст|*.txt|Все|*.*"
                             << "Текст (*.txt);;Все (*.*)";
        QTest::newRow("list") << "Коды|*.csv;*.txt"
                              << "Коды (*.csv *.txt)";
        QTest::newRow("qt form kept") << "Коды (*.csv)"
                                      << "Коды (*.csv)";
        QTest::newRow("brackets of the text") << "Коды, сохраненные из 1С (со скобками)|*.csv"
                                              << "Коды, сохраненные из 1С (со скобками) (*.csv)";
    }
    void vclFilterBecomesQtFilter()
    {
        QFETCH(QString, vcl);
        QFETCH(QString, qt);
        QCOMPARE(platform::qtFilter(vcl), qt);
    }
};

TEXTORIAN_TEST_MAIN(TestPrompt)
#include "tst_prompt.moc"
