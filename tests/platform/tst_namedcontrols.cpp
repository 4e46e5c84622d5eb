#include "platform/Widgets.h"
#include "support/TestMain.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The one-walk index of a window's controls answers every name as the look-up by
// name does, with the same winner where a name is given twice.
class TestNamedControls : public QObject
{
    Q_OBJECT

    // A window with a name twice (deep under the first child, and as a later direct
    // child), a widget and a menu item of the same name, a plain object holding a
    // widget's name, and menu items without a name.
    struct Window
    {
        QWidget root;
        QWidget* panel = nullptr;
        QLineEdit* deepTwin = nullptr;
        QPushButton* directTwin = nullptr;
        QPushButton* shared = nullptr;
        QAction* sharedItem = nullptr;
        QAction* onlyItem = nullptr;
        QAction* unnamedFirst = nullptr;
        QAction* unnamedSecond = nullptr;
        QObject* plain = nullptr;
        QLineEdit* behindPlain = nullptr;

        Window()
        {
            panel = new QWidget(&root);
            panel->setObjectName(u"panel"_s);
            auto* inner = new QWidget(panel);
            deepTwin = new QLineEdit(inner);
            deepTwin->setObjectName(u"twin"_s);
            directTwin = new QPushButton(&root);
            directTwin->setObjectName(u"twin"_s);
            shared = new QPushButton(panel);
            shared->setObjectName(u"shared"_s);
            sharedItem = new QAction(u"Общий"_s, &root);
            sharedItem->setObjectName(u"shared"_s);
            auto* menu = new QMenu(&root);
            onlyItem = menu->addAction(u"Пункт"_s);
            onlyItem->setObjectName(u"onlyItem"_s);
            unnamedFirst = menu->addAction(u"Без имени"_s);
            unnamedSecond = new QAction(u"Без имени"_s, &root);
            plain = new QObject(&root);
            plain->setObjectName(u"field"_s);
            behindPlain = new QLineEdit(panel);
            behindPlain->setObjectName(u"field"_s);
        }
    };

private slots:
    void answersAsTheLookUpByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // which member of the window answers
        QTest::newRow("a name twice: the direct child") << u"twin"_s << u"directTwin"_s;
        QTest::newRow("a widget before a menu item") << u"shared"_s << u"shared"_s;
        QTest::newRow("a menu item in a menu") << u"onlyItem"_s << u"onlyItem"_s;
        QTest::newRow("a menu item by its caption") << u"Без имени"_s << u"unnamedFirst"_s;
        QTest::newRow("a plain object does not hide a widget") << u"field"_s << u"behindPlain"_s;
        QTest::newRow("the panel") << u"panel"_s << u"panel"_s;
        QTest::newRow("a name nobody has") << u"nobody"_s << QString();
        QTest::newRow("no name") << QString() << QString();
    }

    void answersAsTheLookUpByName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        Window w;
        const QHash<QString, QObject*> members = {
            {u"directTwin"_s, w.directTwin},   {u"shared"_s, w.shared},
            {u"onlyItem"_s, w.onlyItem},       {u"unnamedFirst"_s, w.unnamedFirst},
            {u"behindPlain"_s, w.behindPlain}, {u"panel"_s, w.panel}};
        // Asked with every name of the table, and with only the one looked up.
        const QSet<QString> all = {u"twin"_s,  u"shared"_s, u"onlyItem"_s, u"Без имени"_s,
                                   u"field"_s, u"panel"_s,  u"nobody"_s};
        const platform::NamedControls index(&w.root, all);
        const platform::NamedControls alone(&w.root, {name});
        const platform::NamedControls others(&w.root, {u"panel"_s});
        const platform::NamedControl byIndex = index.find(name);
        const platform::NamedControl byName = platform::findNamed(&w.root, name);
        QCOMPARE(byIndex.widget, byName.widget);
        QCOMPARE(byIndex.action, byName.action);
        for (const platform::NamedControls* other : {&alone, &others}) {
            QCOMPARE(other->find(name).widget, byName.widget);
            QCOMPARE(other->find(name).action, byName.action);
        }
        QObject* found = byIndex.widget ? static_cast<QObject*>(byIndex.widget) : byIndex.action;
        QCOMPARE(found, members.value(expected));
    }

    void withoutWindowFindsNothing()
    {
        const platform::NamedControls index(nullptr, {u"twin"_s});
        QVERIFY(!index.find(u"twin"_s));
    }
};

TEXTORIAN_TEST_MAIN(TestNamedControls)
#include "tst_namedcontrols.moc"
