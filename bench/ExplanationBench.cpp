// What one explanation costs before and after the network: building the
// prompts for a long selection and decoding the model's reply.
#include "explanation/ExplanationPrompt.h"
#include "explanation/MockAIService.h"

#include <QtTest>

using namespace norvexa;

class ExplanationBench : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buildPrompts() {
        const ExplanationRequest request{QString(4000, u'x') + u'\n' + QString(4000, u'y'),
                                         QStringLiteral("English")};
        QBENCHMARK {
            const QString system = ExplanationPrompt::system(request);
            const QString user = ExplanationPrompt::user(request);
            QVERIFY(!system.isEmpty() && !user.isEmpty());
        }
    }

    void decodePayload() {
        const QByteArray reply = MockAIService::cannedReply(SelectedTextKind::paragraph);
        QBENCHMARK {
            QVERIFY(ExplanationPrompt::Payload::decode(reply));
        }
    }
};

QTEST_GUILESS_MAIN(ExplanationBench)
#include "ExplanationBench.moc"
