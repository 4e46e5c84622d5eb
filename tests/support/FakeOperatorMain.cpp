// The operator's fake services as a program of their own:
//   textorian_fake_operator --port 8080
// serves on 127.0.0.1 until it is killed. Point the [Hosts] keys of the settings file
// that the README names at http://127.0.0.1:8080 and set the exchange up with any
// certificate of the home's Certificates folder: the fake accepts every attached
// signature that verifies over the text it issued.
#include "support/FakeStandalone.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fake operator services on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on (0: any free one)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption inn(QStringLiteral("require-inn"),
                                 QStringLiteral("simpleSignIn asks for an INN (power of attorney)."));
    testsupport::FakeStandalone::Options options;
    QCommandLineOption suggestToken(QStringLiteral("suggest-token"),
                                    QStringLiteral("The token the suggestion service takes."),
                                    QStringLiteral("token"), options.suggestToken);
    parser.addOptions({port, inn, suggestToken});
    parser.process(app);

    options.port = parser.value(port).toInt();
    options.requireInn = parser.isSet(inn);
    options.suggestToken = parser.value(suggestToken);
    testsupport::FakeStandalone fake(options);
    if (!fake.isListening()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%s\n", qPrintable(parser.value(port)));
        return 1;
    }
    std::printf("%s\n", qPrintable(fake.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
