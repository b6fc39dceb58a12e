// The record notes of the consultation window's patient: the consultation
// stamp, saving, cancelling, and printing, which saves first.

#include <gtest/gtest.h>

#include "ConsultasTestSupport.h"
#include "app/comum/untImprimir.h"
#include "app/untMenu.h"
#include "consultation/untConsultas.h"
#include "consultation/untOBS.h"
#include "platform/report/Document.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QPushButton>
#include <QTest>

using apptest::Paciente;

namespace {

// Tests the notes window opened from the consultation window, against a database seeded with one
// patient and one consultation. The fixture opens the consultation window for patient 2. Each test
// creates the notes window on it, drives its buttons or keys, and then reads the committed
// PAC_OBS__ column to see what was saved. kDoze is the run of twelve spaces that separates the
// fields of a stamp line.
const QString kDoze(12, QLatin1Char(' '));

class ProntuarioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        painel = std::make_unique<apptest::PainelTeste>(QList<Paciente>{
            {2, "BRUNO LIMA", "MASCULINO", QDate(1978, 6, 20), ""},
        });
        banco = painel->banco().path();
        consultatest::insereConsultas(banco, {{10, 2, QDate(2014, 3, 10), "A", 70.5, 1.76}});
        // The age is forced to 35 so that the stamp's IDADE field and txtIdadeC have a known
        // value.
        consultatest::executa(banco, {"UPDATE CONSULTAS SET CON_IDA__ = 35 WHERE CON_COD__ = 10"});
        consultas = consultatest::abreConsultas(2);
    }
    void TearDown() override
    {
        // The notes window is deleted before the consultation window is closed, and the panel is
        // released last.
        delete frmOBS;
        consultatest::fechaConsultas();
        painel.reset();
    }
    QString salvo()
    {
        // This reads through comprometido, so text that is only on screen does not count as saved.
        return consultatest::comprometido("SELECT PAC_OBS__ FROM PACIENTES WHERE PAC_COD__ = 2").toString();
    }

    std::unique_ptr<apptest::PainelTeste> painel;
    QString banco;
    TfrmConsultas* consultas = nullptr;
};

QString linhaDados()
{
    // IMC comes from the seeded consultation: 70.5 / (1.76 × 1.76) = 70.5 / 3.0976 ≈ 22.759, shown
    // as 22,76 with a decimal comma, as PESO is.
    return QStringLiteral("DATA: 10/03/2014") + kDoze + QStringLiteral("IDADE: 35") + kDoze + QStringLiteral("PESO: 70,50")
           + kDoze + QStringLiteral("IMC: 22,76");
}

} // namespace

TEST_F(ProntuarioTest, TheStampCarriesTheConsultationsShownTexts)
{
    ASSERT_EQ(consultas->txtIdadeC->text(), "35");
    TfrmOBS* o = ui::createOnce(frmOBS, consultas);
    o->show();
    EXPECT_TRUE(o->txtObs->text().isEmpty());
    // Clicking this button on an empty record gives exactly one stamp, with nothing before it.
    o->JvXPButton1->click();
    const QString separador = TfrmOBS::Separador();
    EXPECT_EQ(separador.size(), 191);
    EXPECT_TRUE(separador.startsWith("- -") && separador.endsWith("-"));
    const QString primeiro = linhaDados() + "\n" + separador + "\n ";
    EXPECT_EQ(o->txtObs->text(), primeiro) << "an empty record starts with the DATA line";

    // F5 stamps again: a one-blank line after the first stamp's closing line.
    QTest::keyClick(o->txtObs, Qt::Key_F5);
    EXPECT_EQ(o->txtObs->text(), primeiro + "\n \n" + linhaDados() + "\n" + separador + "\n ");

    o->btnConfirmar->click();
    EXPECT_FALSE(o->isVisible());
    // Confirming hides the window and stores the text with both stamps, unchanged.
    EXPECT_EQ(salvo(), primeiro + "\n \n" + linhaDados() + "\n" + separador + "\n ");
}

TEST_F(ProntuarioTest, APrintedTextStaysSavedWhenTheWindowIsCancelled)
{
    consultatest::executa(banco, {"UPDATE PACIENTES SET PAC_OBS__ = 'PACIENTE HIPERTENSA' WHERE PAC_COD__ = 2"});
    TfrmOBS* o = ui::createOnce(frmOBS, consultas);
    o->show();
    EXPECT_EQ(o->txtObs->text(), "PACIENTE HIPERTENSA");
    o->txtObs->setText("PACIENTE HIPERTENSA\nUSA LOSARTANA");
    QStringList impresso;
    // One of the longest dates the header prints.
    frmMenu->DataAtual = QDateTime(QDate(2026, 9, 30), QTime(10, 0));
    // The runner handles each modal dialog the print button opens; only the print dialog is
    // checked.
    ui::ScopedModalRunner runner([&](QDialog& d) {
        if (auto* imp = qobject_cast<TfrmImprimir*>(&d)) {
            EXPECT_EQ(imp->frxRelatorio->name(), "Receita");
            const report::Document& doc = imp->frxRelatorio->prepare();
            for (const report::Page& p : doc.pages)
                impresso += p.textList();
            ASSERT_FALSE(doc.pages.empty());
            const report::Item* data = nullptr;
            for (const report::Item& it : doc.pages[0].items)
                if (it.name == "data")
                    data = &it;
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->text, QString::fromUtf8("quarta-feira, 30 de setembro de 2026"));
            EXPECT_EQ(data->lines.size(), 1u) << "the date on one line";
            EXPECT_FALSE(data->cut);
        }
    });
    o->btnImprimi->click();
    EXPECT_TRUE(o->isVisible()) << "printing leaves the window open";
    EXPECT_TRUE(impresso.contains("Paciente: BRUNO LIMA")) << impresso.join("|").toStdString();
    EXPECT_TRUE(impresso.join("\n").contains("USA LOSARTANA"));
    // The edited text is already stored at this point, because printing saves before it opens the
    // report.
    EXPECT_EQ(salvo(), "PACIENTE HIPERTENSA\nUSA LOSARTANA");

    o->txtObs->setText("APAGADO");
    o->btnCancelar->click();
    EXPECT_FALSE(o->isVisible());
    // Cancelling neither stores APAGADO nor undoes the save that printing made.
    EXPECT_EQ(salvo(), "PACIENTE HIPERTENSA\nUSA LOSARTANA");
}
