// The consultation window on a real database: opening, the states, starting
// a consultation with its dialogs and child rows, saving, cancelling, the
// weight chart, and the control panel's way in.

#include <gtest/gtest.h>

#include <QLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QSet>
#include <QSignalSpy>

#include <optional>

#include "ConsultasTestSupport.h"
#include "app/untMenu.h"
#include "app/paciente/untPaciente.h"
#include "calc/grafico/GraficoOMS.h"
#include "calc/untFuncoes.h"
#include "consultation/untConsultas.h"
#include "consultation/untEscolhaModulo.h"
#include "consultation/untEscolhaPlano.h"
#include "consultation/untEscolheModuloF.h"
#include "consultation/untTipoPlano.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QValueAxis>

using apptest::Paciente;
using consultatest::Consulta;
using consultatest::contaComprometido;
using consultatest::contaNaJanela;

namespace {

// The refusal shown when Confirmar finds no date.
const QString kSemData = QString::fromUtf8("Impossível Continuar. Data da Consulta Inválida ou não Informada.");

// Patients: 1 has three consultations (two on one date), 2 has none, 3 is a
// child born on 15/06/2000, 4 has no programmed weight, 5 and 6 have
// programmed weights with halves.
QList<Paciente> pacientes()
{
    // Patient 7 is the only female one and is the one used for the module choice of the control
    // panel.
    return {
        {1, "CARLOS ANDRADE", "MASCULINO", QDate(1980, 3, 10), ""},
        {2, "BRUNO LIMA", "MASCULINO", QDate(1975, 1, 20), ""},
        {3, "PEDRO COSTA", "MASCULINO", QDate(2000, 6, 15), ""},
        {4, "JOSE SEM PESO", "MASCULINO", QDate(1970, 1, 1), ""},
        {5, "ANTONIO MEIO", "MASCULINO", QDate(1970, 1, 1), ""},
        {6, "PAULO MEIO", "MASCULINO", QDate(1970, 1, 1), ""},
        {7, "MARIA SOUZA", "FEMININO", QDate(1985, 8, 1), ""},
    };
}

class ConsultasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TfrmMenu::TempoSplash = 0;
        // The rows go in before the control panel connects.
        painel = std::make_unique<apptest::PainelTeste>(pacientes());
        const QString cs = painel->banco().path();
        // The second argument is the patient's programmed weight; 60 here is the line seen on
        // patient 2's weight chart.
        for (int p : {1, 2, 3, 7})
            consultatest::atualizaPaciente(cs, p, 60);
        // Patient 4 gets no programmed weight, the case in which the adult module refuses to
        // start.
        consultatest::atualizaPaciente(cs, 4, QVariant());
        // Both halves round to even when copied to a new consultation: 70,5 becomes 70 and 71,5
        // becomes 72.
        consultatest::atualizaPaciente(cs, 5, 70.5);
        consultatest::atualizaPaciente(cs, 6, 71.5);
        // The exams and foods that the new plan, menu and exam rows are counted against.
        consultatest::insereExamesEAlimentos(cs);
        // Consultation 10 stores "ATIVO" with GET 1800. Consultations 11 and 12 share one date,
        // and 12, the higher key, counts as the latest.
        consultatest::insereConsultas(cs, {
            {10, 1, QDate(2023, 3, 1), "A", 80, 1.75, "ATIVO", 1800},
            {12, 1, QDate(2023, 5, 2), "A", 70, 1.76, "MODERADO", 2000}, // not one of the four levels
            {11, 1, QDate(2023, 5, 2), "A", 72, 1.76, "", 0},             // same date, lower key
        });
        // The latest consultation's menu: three foods.
        consultatest::executa(cs, {
            "INSERT INTO CONSULTAS_CARDAPIO (CAR_CON__, CAR_ITE__, CAR_MOD__, CAR_EXC__, CAR_DES__) VALUES (12, 1, 'A', 0, 1)",
            "INSERT INTO CONSULTAS_CARDAPIO (CAR_CON__, CAR_ITE__, CAR_MOD__, CAR_EXC__, CAR_DES__) VALUES (12, 2, 'A', 1, 0)",
            "INSERT INTO CONSULTAS_CARDAPIO (CAR_CON__, CAR_ITE__, CAR_MOD__, CAR_EXC__, CAR_DES__) VALUES (12, 3, 'A', 0, 0)",
        });
        banco = cs;
    }

    void TearDown() override
    {
        consultatest::fechaConsultas();
        painel.reset();
    }

    // isHidden reads the widget's own flag, so it answers correctly while the window has never
    // been shown.
    static bool visivel(QWidget* w) { return !w->isHidden(); }
    static bool abaVisivel(TfrmConsultas* c, QWidget* aba)
    {
        // Tab visibility is read through the tab widget, which hides tabs without hiding their
        // pages.
        return c->PageControl1->isTabVisible(c->PageControl1->indexOf(aba));
    }

    std::unique_ptr<apptest::PainelTeste> painel;
    QString banco;
};

} // namespace

// ---------------------------------------------------------------------------
// Opening
// ---------------------------------------------------------------------------

TEST_F(ConsultasTest, PatientWithoutConsultationsShowsNoModule)
{
    TfrmConsultas* c = consultatest::abreConsultas(2);
    // An empty list, so the header fields below come from the patient row alone.
    EXPECT_EQ(c->datHistorico.recordCount(), 0);
    EXPECT_EQ(c->windowTitle(), "Consultas e Andamento do Paciente");
    EXPECT_TRUE(c->Modulo.isEmpty());
    EXPECT_FALSE(abaVisivel(c, c->tabAvaliacao));
    EXPECT_FALSE(abaVisivel(c, c->tabAntropometria));
    EXPECT_TRUE(abaVisivel(c, c->tabPlano));
    EXPECT_TRUE(abaVisivel(c, c->tabExames));
    EXPECT_FALSE(visivel(c->GraficoAndamento));
    EXPECT_FALSE(visivel(c->graficoP));
    EXPECT_FALSE(visivel(c->btnGrafico));
    for (QPushButton* b : {c->btnAlterar, c->btnExcluir, c->btnMontaCardapio, c->btnImprimirPlano})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(c->btnNovo->isEnabled());
    EXPECT_TRUE(c->btnFechar->isEnabled());
    EXPECT_EQ(c->seriePeso->count(), 0);
    // The header shows the patient all the same.
    EXPECT_EQ(c->txtNome->text(), "BRUNO LIMA");
    // The age is computed from the birth date and the menu's current date, the same way the window
    // does.
    EXPECT_EQ(c->txtIdadeP->text(), QString::number(CalculaIdade(QDate(1975, 1, 20), frmMenu->DataAtual.date())));
}

TEST_F(ConsultasTest, OpeningSelectsTheLatestConsultationAndItsModule)
{
    TfrmConsultas* c = consultatest::abreConsultas(1);
    ASSERT_EQ(c->datHistorico.recordCount(), 3);
    // Two consultations on 02/05/2023: the one made later (higher key) is the latest.
    EXPECT_EQ(c->CodigoConsulta, 12);
    EXPECT_EQ(ui::tag(c->txtData), 12);
    EXPECT_EQ(c->txtData->date(), QDate(2023, 5, 2));
    EXPECT_DOUBLE_EQ(c->txtPesoC->value(), 70);
    EXPECT_EQ(c->Modulo, "A");
    EXPECT_EQ(c->windowTitle(), QString::fromUtf8("Consultas e Andamento do Paciente - UTILIZANDO MÓDULO ADULTO"));
    EXPECT_TRUE(abaVisivel(c, c->tabAvaliacao));
    EXPECT_FALSE(abaVisivel(c, c->tabAntropometria));
    EXPECT_TRUE(visivel(c->GraficoAndamento));
    EXPECT_FALSE(visivel(c->graficoP));
    EXPECT_TRUE(visivel(c->btnPiramide));
    EXPECT_EQ(c->btnOBS->width(), 196);
    // Row 2 is the third row, consultation 12.
    EXPECT_EQ(c->grdConsultas->currentIndex().row(), 2);
    // The list's order: by date, then by key.
    c->datHistorico.first();
    EXPECT_EQ(c->CodigoConsulta, 10);
    c->datHistorico.next();
    EXPECT_EQ(c->CodigoConsulta, 11);
    // Moving in the grid selects the consultation.
    c->grdConsultas->setCurrentIndex(c->dtsHistorico.index(0, 0));
    EXPECT_EQ(c->CodigoConsulta, 10);
    EXPECT_DOUBLE_EQ(c->txtPesoC->value(), 80);
    EXPECT_EQ(c->NivelAtividade, 2);
    EXPECT_EQ(c->ValorGET, 1800);
}

TEST_F(ConsultasTest, PatientViewShowsTheRecordWithoutItsEditingButtons)
{
    TfrmConsultas* c = consultatest::abreConsultas(1);
    consultatest::Respondedor resp;
    QString nome;
    QStringList visiveis;
    // outra receives dialogs that have no specific answer; here it is the patient record.
    resp.r.outra = [&](QDialog& d) {
        auto* p = qobject_cast<TfrmPaciente*>(&d);
        ASSERT_NE(p, nullptr);
        nome = p->txtNome->text();
        // None of the six record-editing buttons may be visible in this view.
        for (QPushButton* b : {p->btnNovo, p->btnAlterar, p->btnExcluir, p->btnLocalizar, p->btnConfirmar, p->btnCancelar})
            if (!b->isHidden())
                visiveis << b->objectName();
    };
    c->JvBitBtn1->click();
    EXPECT_EQ(resp.r.vistas, QStringList{"frmPaciente"});
    EXPECT_EQ(nome, "CARLOS ANDRADE");
    EXPECT_TRUE(visiveis.isEmpty()) << visiveis.join(", ").toStdString();
}

TEST_F(ConsultasTest, WeightChartRangeIncludesTheProgrammedWeight)
{
    // Patient 2 gets two weights, 70 and 80, against a programmed weight of 60.
    consultatest::insereConsultas(banco, {{20, 2, QDate(2024, 1, 5), "A", 70, 1.7},
                                          {21, 2, QDate(2024, 2, 5), "A", 80, 1.7}});
    TfrmConsultas* c = consultatest::abreConsultas(2); // programmed weight 60
    // The axis runs from 55 to 85, which agrees with 5 below the lowest of 60, 70 and 80 and 5
    // above the highest.
    EXPECT_DOUBLE_EQ(c->eixoPeso->min(), 55);
    EXPECT_DOUBLE_EQ(c->eixoPeso->max(), 85);
    // Half a step around the points: their value labels clear the axis.
    EXPECT_DOUBLE_EQ(c->eixoConsultas->min(), 0.5);
    EXPECT_DOUBLE_EQ(c->eixoConsultas->max(), 2.5);
    ASSERT_EQ(c->seriePeso->count(), 2);
    EXPECT_EQ(c->seriePeso->at(0), QPointF(1, 70));
    EXPECT_EQ(c->seriePeso->at(1), QPointF(2, 80));
    // The programmed line is flat at 60 and runs from x 0 to x 2,5, across the whole plot.
    ASSERT_EQ(c->seriePesoProgramado->count(), 2);
    EXPECT_EQ(c->seriePesoProgramado->at(0), QPointF(0, 60));
    EXPECT_EQ(c->seriePesoProgramado->at(1), QPointF(2.5, 60));
    // The dates label the consultations.
    EXPECT_TRUE(c->eixoConsultas->categoriesLabels().first().startsWith("01/2024"));
    // The patient's BMI-for-age points, in black.
    QScatterSeries* pontos = SeriePacienteOMS(c->graficoP->chart());
    ASSERT_NE(pontos, nullptr);
    EXPECT_EQ(pontos->count(), 2);
}

// At the first showing the weight chart comes from the list's rows: the same
// points, colours, axes and labels as read again through the panel's
// transaction, for a list long enough to label only some dates.
TEST_F(ConsultasTest, WeightChartAtOpeningIsTheOneOfTheCommittedRows)
{
    QList<consultatest::Consulta> lista;
    for (int i = 0; i < 40; ++i)
        lista.append({100 + i, 2, QDate(2020, 1, 5).addDays(i * 20), i % 3 ? "A" : "P", 60.0 + i % 7, 1.7});
    consultatest::insereConsultas(banco, lista);
    TfrmConsultas* c = consultatest::abreConsultas(2);
    struct Grafico {
        QList<QPointF> peso, programado, oms;
        QHash<int, QHash<QXYSeries::PointConfiguration, QVariant>> cores, coresOMS;
        QStringList rotulos;
        double minX, maxX, minY, maxY;
    };
    auto grafico = [c] {
        QScatterSeries* oms = SeriePacienteOMS(c->graficoP->chart());
        return Grafico{c->seriePeso->points(), c->seriePesoProgramado->points(), oms->points(),
                       c->seriePeso->pointsConfiguration(), oms->pointsConfiguration(),
                       c->eixoConsultas->categoriesLabels(), c->eixoConsultas->min(), c->eixoConsultas->max(),
                       c->eixoPeso->min(), c->eixoPeso->max()};
    };
    // Snapshot at opening. MontaGraficoConsultas then builds the charts again, reading through the
    // panel's transaction.
    const Grafico abertura = grafico();
    const int linha = c->datHistorico.recNo();
    c->MontaGraficoConsultas();
    const Grafico lido = grafico();
    // Rebuilding the chart does not move the list's current row.
    EXPECT_EQ(c->datHistorico.recNo(), linha);
    ASSERT_EQ(abertura.peso.size(), 40);
    EXPECT_EQ(abertura.peso, lido.peso);
    // The fortieth point sits at x 40 with weight 60 + 39 % 7 = 64.
    EXPECT_EQ(abertura.peso[39], QPointF(40, 60.0 + 39 % 7));
    EXPECT_EQ(abertura.programado, lido.programado);
    EXPECT_EQ(abertura.oms, lido.oms);
    EXPECT_EQ(abertura.cores, lido.cores);
    EXPECT_EQ(abertura.coresOMS, lido.coresOMS);
    EXPECT_EQ(abertura.rotulos, lido.rotulos);
    EXPECT_EQ(abertura.rotulos.size(), 10); // every 4th of 40
    EXPECT_EQ(abertura.minX, lido.minX);
    EXPECT_EQ(abertura.maxX, lido.maxX);
    EXPECT_EQ(abertura.minY, lido.minY);
    EXPECT_EQ(abertura.maxY, lido.maxY);
    // The maroon circles are a series of their own over the weights' line
    // and value labels: the same points, a circle picture at each.
    EXPECT_EQ(c->seriePontosPeso->points(), lido.peso);
    const QList<QAbstractSeries*> series = c->GraficoAndamento->chart()->series();
    // The circles series is added after the weights series, so it is drawn over the line and its
    // labels.
    EXPECT_GT(series.indexOf(c->seriePontosPeso), series.indexOf(c->seriePeso));
    EXPECT_TRUE(c->seriePeso->pointLabelsVisible());
    EXPECT_FALSE(c->seriePeso->pointsVisible());
    EXPECT_FALSE(c->seriePontosPeso->pointLabelsVisible());
    EXPECT_EQ(c->seriePontosPeso->pen().style(), Qt::NoPen);
    // The marker image is 14 × 14 with a maroon centre and a transparent corner, so only a circle
    // shows.
    const QImage circulo = c->seriePontosPeso->lightMarker();
    EXPECT_EQ(circulo.size(), QSize(14, 14));
    EXPECT_EQ(c->seriePontosPeso->markerSize(), 14);
    EXPECT_EQ(circulo.pixelColor(7, 7), QColor(128, 0, 0));
    EXPECT_EQ(circulo.pixelColor(0, 0).alpha(), 0);
    // The labels differ, and read as their dates.
    EXPECT_EQ(QSet<QString>(abertura.rotulos.begin(), abertura.rotulos.end()).size(), abertura.rotulos.size());
    // Removing the zero-width spaces leaves the date. The last of the ten labels is consultation
    // 37, dated 5 Jan 2020 plus 36 × 20 days.
    EXPECT_EQ(QString(abertura.rotulos.last()).remove(QChar(0x200B)), QDate(2020, 1, 5).addDays(36 * 20).toString("MM/yyyy"));
}

// The BMI chart holds the patient's points in it only while it is shown (a
// pediatric consultation): moving between modules in any order, the same
// points and colours, in the chart exactly when it is visible; the module's
// tab shown (changed only when the module changes), whichever tab was open,
// and the consultation's values on it.
TEST_F(ConsultasTest, BmiPointsAreInTheChartWhileItIsShown)
{
    // Adult and pediatric consultations alternate, so an odd row is pediatric.
    consultatest::insereConsultas(banco, {{20, 2, QDate(2024, 1, 5), "A", 70, 1.7},
                                          {21, 2, QDate(2024, 2, 5), "P", 71, 1.7},
                                          {22, 2, QDate(2024, 3, 5), "A", 72, 1.7},
                                          {23, 2, QDate(2024, 4, 5), "P", 73, 1.7}});
    TfrmConsultas* c = consultatest::abreConsultas(2);
    QChart* chart = c->graficoP->chart();
    QScatterSeries* pontos = SeriePacienteOMS(chart);
    ASSERT_NE(pontos, nullptr);
    const QList<QPointF> todos = pontos->points();
    ASSERT_EQ(todos.size(), 4);
    // The row order visits both directions of each change of module, and also repeats a row.
    for (int linha : {3, 0, 1, 2, 0, 3, 1}) {
        SCOPED_TRACE(linha);
        c->grdConsultas->setCurrentIndex(c->dtsHistorico.index(linha, 0));
        const bool pediatrico = linha % 2 == 1;
        EXPECT_EQ(c->Modulo, pediatrico ? "P" : "A");
        EXPECT_EQ(abaVisivel(c, c->tabAvaliacao), !pediatrico);
        EXPECT_EQ(abaVisivel(c, c->tabAntropometria), pediatrico);
        EXPECT_TRUE(abaVisivel(c, c->tabExames));
        EXPECT_TRUE(abaVisivel(c, c->PageControl1->currentWidget()));
        // The header weight is 70 + row, and the module's own tab shows the same value.
        EXPECT_DOUBLE_EQ(c->txtPesoC->value(), 70 + linha);
        EXPECT_DOUBLE_EQ((pediatrico ? c->txtPeso1 : c->txtPesoAN)->value(), 70 + linha);
        // The next move starts from another open tab.
        c->PageControl1->setCurrentWidget(linha == 0 ? c->tabExames : pediatrico ? c->tabAntropometria : c->tabAvaliacao);
        EXPECT_EQ(visivel(c->graficoP), pediatrico);
        // The same series object is taken out of and put back into the chart; its points and
        // colours stay as they were.
        EXPECT_EQ(chart->series().contains(pontos), pediatrico);
        EXPECT_EQ(SeriePacienteOMS(chart), pontos);
        EXPECT_EQ(pontos->points(), todos);
        EXPECT_EQ(pontos->pointConfiguration(3).value(QXYSeries::PointConfiguration::Color).value<QColor>(),
                  QColor(Qt::black));
        if (pediatrico) {
            EXPECT_EQ(chart->series().last(), pontos);
            EXPECT_EQ(pontos->attachedAxes().size(), 2);
        }
    }
}

// ---------------------------------------------------------------------------
// Starting a consultation
// ---------------------------------------------------------------------------

TEST_F(ConsultasTest, NovoCreatesTheRowsAndCancelarLeavesNothing)
{
    TfrmConsultas* c = consultatest::abreConsultas(1);
    consultatest::Respondedor resp;
    // The generator's value before Novo.
    const qint64 antes = consultatest::geradorConsultas();
    c->btnNovo->click();
    // Respondedor answers the module and plan-source dialogs with its defaults.
    EXPECT_EQ(resp.r.vistas, QStringList({"frmEscolhaModulo", "frmTipoPlano"}));
    const int k = c->CodigoConsulta;
    // The new key is one past the generator's new value, and the generator advanced by one, so k =
    // before + 2.
    EXPECT_EQ(k, consultatest::geradorConsultas() + 1);
    EXPECT_EQ(consultatest::geradorConsultas(), antes + 1);
    EXPECT_TRUE(c->EmEdicao());
    EXPECT_EQ(ui::tag(c->txtData), k);
    EXPECT_EQ(c->txtData->date(), frmMenu->DataAtual.date());
    // The new consultation's stature is the latest one's.
    EXPECT_DOUBLE_EQ(c->txtEstatura->value(), 1.76);
    const QList<QPair<QString, QVariant>> kp = {{"K", k}};
    EXPECT_EQ(contaNaJanela(c, "SELECT COUNT(*) FROM CONSULTAS WHERE CON_COD__ = :K", kp), 1);
    // The default adult plan has 18 rows worth 1943 kcal, the same figures as the
    // first-consultation default plan in PlanSourcesFillThePlan.
    EXPECT_EQ(contaNaJanela(c, "SELECT COUNT(*) FROM CONSULTAS_PLANO WHERE PLA_CON__ = :K", kp), 18);
    EXPECT_EQ(contaNaJanela(c, "SELECT SUM(PLA_QTD__ * REF_CAL__) FROM CONSULTAS_PLANO JOIN REFERENCIAS ON REF_COD__ = PLA_ITE__ "
                                "WHERE PLA_CON__ = :K", kp), 1943);
    // The menu of the latest consultation of the same module.
    EXPECT_EQ(contaNaJanela(c, "SELECT COUNT(*) FROM CONSULTAS_CARDAPIO WHERE CAR_CON__ = :K", kp), 3);
    // One value 0 for every built-in exam (shown or not) and every custom exam.
    EXPECT_EQ(contaNaJanela(c, "SELECT COUNT(*) FROM CONSULTAS_EXAMES WHERE CEX_CON__ = :K AND CEX_VAL__ = 0", kp),
              contaNaJanela(c, "SELECT COUNT(*) FROM EXAMES"));
    EXPECT_EQ(contaNaJanela(c, "SELECT COUNT(*) FROM CONSULTAS_EXAMESP WHERE CEP_CON__ = :K AND CEP_VAL__ = 0", kp), 2);
    // Nothing of it is visible outside the window yet, and the chart shows committed rows only.
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS WHERE CON_COD__ = :K", kp), 0);
    EXPECT_EQ(c->seriePeso->count(), 3);

    // Cancelar rolls the transaction back; the loop checks all five tables both inside the window
    // and committed.
    c->btnCancelar->click();
    EXPECT_FALSE(c->EmEdicao());
    for (const char* sql : {"SELECT COUNT(*) FROM CONSULTAS WHERE CON_COD__ = :K",
                            "SELECT COUNT(*) FROM CONSULTAS_PLANO WHERE PLA_CON__ = :K",
                            "SELECT COUNT(*) FROM CONSULTAS_CARDAPIO WHERE CAR_CON__ = :K",
                            "SELECT COUNT(*) FROM CONSULTAS_EXAMES WHERE CEX_CON__ = :K",
                            "SELECT COUNT(*) FROM CONSULTAS_EXAMESP WHERE CEP_CON__ = :K"}) {
        EXPECT_EQ(contaNaJanela(c, sql, kp), 0) << sql;
        EXPECT_EQ(contaComprometido(sql, kp), 0) << sql;
    }
    EXPECT_EQ(c->datHistorico.recordCount(), 3);
    EXPECT_EQ(c->CodigoConsulta, 12); // back on the latest stored consultation
    // A key once taken is not given back.
    EXPECT_EQ(consultatest::geradorConsultas(), antes + 1);
}

TEST_F(ConsultasTest, GeneratorIsReadOnlyAfterEveryDialogWasAnswered)
{
    struct Caso {
        const char* nome;
        int paciente;
        std::function<void(consultatest::Respostas&)> prepara;
        QString mensagem; // the refusal shown, if any
    };
    // Each case leaves the start before any key is taken: a cancelled dialog, or the refusal for
    // patient 4 with no programmed weight.
    const Caso casos[] = {
        {"module dialog cancelled", 1, [](auto& r) { r.modulo = [](TfrmEscolhaModulo& d) { d.btnFechar->click(); }; }, {}},
        {"adult module without programmed weight", 4, [](auto&) {},
         QString::fromUtf8("Impossível Continuar. Peso Programado Inválido ou não Informado. Cadastre o peso programado no "
                           "Cadastro de Pacientes.")},
        {"plan source cancelled", 1, [](auto& r) { r.tipoPlano = [](TfrmTipoPlano& d) { d.btnCancelar->click(); }; }, {}},
        {"template dialog cancelled", 1,
         [](auto& r) {
             r.tipoPlano = [](TfrmTipoPlano& d) { d.btnPersonalizado->click(); };
             r.escolhaPlano = [](TfrmEscolhaPlano& d) { d.btnCancelar->click(); };
         },
         {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TfrmConsultas* c = consultatest::abreConsultas(caso.paciente);
        const int mostrada = c->CodigoConsulta;
        const QString moduloMostrado = c->Modulo;
        const qint64 antes = consultatest::geradorConsultas();
        const int consultas = contaComprometido("SELECT COUNT(*) FROM CONSULTAS");
        ui::MessageRecorder rec;
        consultatest::Respondedor resp;
        caso.prepara(resp.r);
        c->btnNovo->click();
        // Neither the generator nor the list of consultations changed, and the window still shows
        // the consultation and module it had before Novo.
        EXPECT_EQ(consultatest::geradorConsultas(), antes);
        EXPECT_EQ(contaNaJanela(c, "SELECT COUNT(*) FROM CONSULTAS"), consultas);
        EXPECT_FALSE(c->EmEdicao());
        EXPECT_EQ(c->CodigoConsulta, mostrada);
        EXPECT_EQ(c->Modulo, moduloMostrado);
        // Cancelled dialogs are silent; only the refusal shows a message.
        if (caso.mensagem.isEmpty()) {
            EXPECT_TRUE(rec.isEmpty());
        } else {
            ASSERT_EQ(rec.count(), 1);
            EXPECT_EQ(rec.last().caption, QString::fromUtf8("Informação"));
            EXPECT_EQ(rec.last().text, caso.mensagem);
        }
        consultatest::fechaConsultas();
    }
}

TEST_F(ConsultasTest, ModuleSuggestionAt17And18Years)
{
    TfrmConsultas* c = consultatest::abreConsultas(3); // born 15/06/2000
    struct Caso {
        QDate data;
        int idade;
        bool adulto;
    };
    // The day before his 18th birthday he is 17 and pediatric is suggested; on the birthday he is
    // 18 and adult is suggested.
    for (const Caso& caso : {Caso{QDate(2018, 6, 14), 17, false}, Caso{QDate(2018, 6, 15), 18, true}}) {
        SCOPED_TRACE(caso.data.toString().toStdString());
        // The dialog is created directly with the window as its parent and deleted at the end of
        // each pass.
        auto* d = new TfrmEscolhaModulo(c);
        d->txtData->setDate(caso.data);
        // The date's leave handler computes the age and also updates the window's three age
        // fields.
        d->txtDataExit();
        EXPECT_EQ(d->txtIdade->text(), QString::number(caso.idade));
        EXPECT_EQ(d->btnAdulto->isChecked(), caso.adulto);
        EXPECT_EQ(d->btnPediatrico->isChecked(), !caso.adulto);
        // The ages of the consultation window follow the date.
        EXPECT_DOUBLE_EQ(c->txtIdadeC->value(), caso.idade);
        EXPECT_DOUBLE_EQ(c->txtIdadeAN->value(), caso.idade);
        EXPECT_DOUBLE_EQ(c->txtIdade1->value(), caso.idade);
        delete d;
    }
    // The suggestion does not restrict the choice, and the date chosen is the consultation's.
    consultatest::Respondedor resp;
    // Adult is chosen at 17: the suggestion is only preselected.
    resp.r.modulo = [](TfrmEscolhaModulo& d) {
        d.txtData->setDate(QDate(2018, 6, 14));
        d.btnAdulto->click();
    };
    c->btnNovo->click();
    ASSERT_TRUE(c->EmEdicao());
    EXPECT_EQ(c->Modulo, "A");
    EXPECT_EQ(c->txtData->date(), QDate(2018, 6, 14));
    EXPECT_DOUBLE_EQ(c->txtIdadeC->value(), 17);
    // The patient's first consultation: no "same plan as last time", and stature 0.
    EXPECT_DOUBLE_EQ(c->txtEstatura->value(), 0);
}

TEST_F(ConsultasTest, ProgrammedWeightIsCopiedWithHalvesToEven)
{
    struct Caso {
        int paciente;
        double esperado;
    };
    // The programmed weight is copied into the new consultation rounded half to even: 70,5 gives
    // 70 and 71,5 gives 72.
    for (const Caso& caso : {Caso{5, 70}, Caso{6, 72}}) {
        SCOPED_TRACE(caso.paciente);
        TfrmConsultas* c = consultatest::abreConsultas(caso.paciente);
        consultatest::Respondedor resp;
        c->btnNovo->click();
        ASSERT_TRUE(c->EmEdicao());
        // Read through the window's transaction, since nothing is committed while editing.
        EXPECT_DOUBLE_EQ(db::Query::scalar(c->Transacao, "SELECT CON_PES_P FROM CONSULTAS WHERE CON_COD__ = :K",
                                           {{"K", c->CodigoConsulta}})
                             .toDouble(),
                         caso.esperado);
        consultatest::fechaConsultas();
    }
}

TEST_F(ConsultasTest, PlanSourcesFillThePlan)
{
    // A template of three portions with a menu list of two foods.
    consultatest::executa(banco, {
        "INSERT INTO LISTAS (LIS_COD__, LIS_DES__, LIS_MOD__) VALUES (5, 'LISTA DO MODELO', 'A')",
        "INSERT INTO LISTAS_ITENS (ITE_LIS__, ITE_ITE__, ITE_EXC__, ITE_DES__, ITE_MOD__) VALUES (5, 1, 0, 1, 'A')",
        "INSERT INTO LISTAS_ITENS (ITE_LIS__, ITE_ITE__, ITE_EXC__, ITE_DES__, ITE_MOD__) VALUES (5, 2, 1, 0, 'A')",
        "INSERT INTO PLANOS (PLA_COD__, PLA_DES__, PLA_MOD__, PLA_CAR__) VALUES (7, 'EMAGRECIMENTO', 'A', 5)",
        "INSERT INTO PLANOS (PLA_COD__, PLA_DES__, PLA_MOD__) VALUES (8, 'INFANTIL', 'P')",
        "INSERT INTO PLANOS_ITENS (ITE_PLA__, ITE_REF__, ITE_ITE__, ITE_QTD__) VALUES (7, '01 - CAFÉ DA MANHÃ', 1, 2)",
        "INSERT INTO PLANOS_ITENS (ITE_PLA__, ITE_REF__, ITE_ITE__, ITE_QTD__) VALUES (7, '03 - ALMOÇO', 6, 1)",
        "INSERT INTO PLANOS_ITENS (ITE_PLA__, ITE_REF__, ITE_ITE__, ITE_QTD__) VALUES (7, '03 - ALMOÇO', 4, 2)",
        "INSERT INTO CONSULTAS_PLANO (PLA_CON__, PLA_REF__, PLA_ITE__, PLA_QTD__) VALUES (12, '01 - X', 3, 4)",
        "INSERT INTO CONSULTAS_PLANO (PLA_CON__, PLA_REF__, PLA_ITE__, PLA_QTD__) VALUES (11, '01 - Y', 5, 1)",
    });
    struct Caso {
        const char* nome;
        int paciente;
        std::function<void(consultatest::Respostas&)> prepara;
        int planos;
        int cardapio;
        double calorias;
    };
    // Template 7 has three rows worth 2 × 150 + 190 + 2 × 15 = 520 and a menu list of two foods. A
    // blank plan has no rows and takes consultation 12's three menu rows. The last plan is
    // consultation 12's single row of 4 × 70; consultation 11's row is ignored. Patient 2's first
    // consultation gets 18 rows worth 1943 kcal. The pediatric default has 16 rows worth 1094
    // kcal.
    const Caso casos[] = {
        {"template with its menu list", 1,
         [](auto& r) {
             r.tipoPlano = [](TfrmTipoPlano& d) { d.btnPersonalizado->click(); };
             r.escolhaPlano = [](TfrmEscolhaPlano& d) {
                 // Only the adult templates are offered.
                 EXPECT_EQ(d.qryPlanos.recordCount(), 1);
                 EXPECT_EQ(d.dtsPlanos.data(d.dtsPlanos.index(0, 4)).toString(), " 520,00");
                 d.btnSelecionado->click();
             };
         },
         3, 2, 2 * 150 + 190 + 2 * 15},
        // The menu then comes from the latest consultation of the module.
        {"blank plan", 1, [](auto& r) { r.tipoPlano = [](TfrmTipoPlano& d) { d.btnPersonalizado->click(); }; }, 0, 3, 0},
        {"plan of the last consultation (the later of one date)", 1,
         [](auto& r) {
             r.tipoPlano = [](TfrmTipoPlano& d) {
                 EXPECT_TRUE(d.btnUltimo->isEnabled());
                 d.btnUltimo->click();
             };
         },
         1, 3, 4 * 70},
        // A first consultation: no plan to repeat, the standard menu of the 64 adult foods.
        {"first consultation, default plan", 2,
         [](auto& r) {
             r.tipoPlano = [](TfrmTipoPlano& d) {
                 EXPECT_FALSE(d.btnUltimo->isEnabled());
                 d.btnPadrao->click();
             };
         },
         18, 64, 1943},
        {"pediatric default plan", 3,
         [](auto& r) {
             r.modulo = [](TfrmEscolhaModulo& d) { d.btnPediatrico->click(); };
             r.tipoPlano = [](TfrmTipoPlano& d) {
                 EXPECT_EQ(d.btnPadrao->text(), QString::fromUtf8("Iniciar Plano Padrão de 1094 Kcal"));
                 d.btnPadrao->click();
             };
         },
         16, 64, 1094},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TfrmConsultas* c = consultatest::abreConsultas(caso.paciente);
        consultatest::Respondedor resp;
        caso.prepara(resp.r);
        c->btnNovo->click();
        ASSERT_TRUE(c->EmEdicao());
        const QList<QPair<QString, QVariant>> kp = {{"K", c->CodigoConsulta}};
        EXPECT_EQ(contaNaJanela(c, "SELECT COUNT(*) FROM CONSULTAS_PLANO WHERE PLA_CON__ = :K", kp), caso.planos);
        EXPECT_EQ(contaNaJanela(c, "SELECT COUNT(*) FROM CONSULTAS_CARDAPIO WHERE CAR_CON__ = :K", kp), caso.cardapio);
        // COALESCE makes the blank plan's sum 0 rather than null.
        EXPECT_DOUBLE_EQ(db::Query::scalar(c->Transacao,
                                           "SELECT COALESCE(SUM(PLA_QTD__ * REF_CAL__), 0) FROM CONSULTAS_PLANO "
                                           "JOIN REFERENCIAS ON REF_COD__ = PLA_ITE__ WHERE PLA_CON__ = :K", kp)
                             .toDouble(),
                         caso.calorias);
        EXPECT_EQ(c->datPlano.recordCount(), caso.planos);
        consultatest::fechaConsultas();
    }
}

// A start that fails part-way leaves nothing behind, even when the window
// commits afterwards.
TEST_F(ConsultasTest, FailedStartLeavesNothingEvenAfterALaterCommit)
{
    // A database whose custom-exam rows refuse to be written.
    consultatest::executa(banco, {"CREATE EXCEPTION EXAME_RECUSADO 'exame recusado'"});
    // The trigger raises EXAME_RECUSADO on any insert into CONSULTAS_EXAMESP, so the start fails
    // at the custom exams, after other rows were already written.
    consultatest::executa(banco, {"CREATE TRIGGER RECUSA_EXAMEP FOR CONSULTAS_EXAMESP BEFORE INSERT AS "
                                  "BEGIN EXCEPTION EXAME_RECUSADO; END"});

    TfrmConsultas* c = consultatest::abreConsultas(1);
    const qint64 antes = consultatest::geradorConsultas();
    {
        ui::MessageRecorder rec;
        consultatest::Respondedor resp;
        c->btnNovo->click();
        // One error box, carrying the exception's text.
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().family, ui::MessageFamily::ErrorBox);
        EXPECT_TRUE(rec.last().text.contains("exame recusado")) << rec.last().text.toStdString();
    }
    // The key that the failed start would have used, following
    // NovoCreatesTheRowsAndCancelarLeavesNothing.
    const int k = int(antes + 2);
    EXPECT_FALSE(c->EmEdicao());
    EXPECT_EQ(c->CodigoConsulta, 12);
    EXPECT_EQ(c->Modulo, "A");
    EXPECT_EQ(c->datHistorico.recordCount(), 3);
    // The half-made plan rows are already gone inside the window's own transaction.
    EXPECT_EQ(contaNaJanela(c, "SELECT COUNT(*) FROM CONSULTAS_PLANO WHERE PLA_CON__ = :K", {{"K", k}}), 0);

    // "Excluir" of another consultation commits the window's transaction.
    {
        ui::MessageRecorder rec;
        // Yes to the delete question; the consultation shown, 12, is deleted and the transaction
        // committed.
        rec.answerNext(true);
        c->btnExcluir->click();
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().text, "Tem Certeza que Deseja Excluir essa Consulta?");
    }
    EXPECT_EQ(c->datHistorico.recordCount(), 2);
    const QList<QPair<QString, QVariant>> kp = {{"K", k}};
    // After that commit the failed start's key is not in the file, 12 is gone, and two
    // consultations remain, so none of the half-made rows were committed with the delete.
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS WHERE CON_COD__ = :K", kp), 0);
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS WHERE CON_COD__ = 12"), 0);
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS"), 2);
    for (const char* sql : {"SELECT COUNT(*) FROM CONSULTAS_PLANO WHERE PLA_CON__ = :K",
                            "SELECT COUNT(*) FROM CONSULTAS_CARDAPIO WHERE CAR_CON__ = :K",
                            "SELECT COUNT(*) FROM CONSULTAS_EXAMES WHERE CEX_CON__ = :K"})
        EXPECT_EQ(contaComprometido(sql, kp), 0) << sql;
    // The list is back on the latest remaining consultation.
    EXPECT_EQ(c->CodigoConsulta, 11);
}

// ---------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------

TEST_F(ConsultasTest, ConfirmarWithoutADateIsRefusedAndWritesNothing)
{
    TfrmConsultas* c = consultatest::abreConsultas(1);
    // The window is shown and made active so that the focus check below works.
    c->show();
    QApplication::setActiveWindow(c);
    consultatest::Respondedor resp;
    c->btnNovo->click();
    ASSERT_TRUE(c->EmEdicao());
    const int k = c->CodigoConsulta;
    // The exams tab is left in front so that the refusal's return to the first tab can be seen.
    c->PageControl1->setCurrentWidget(c->tabExames);
    c->txtData->clearDate();
    c->txtPesoC->setValue(91);
    ui::MessageRecorder rec;
    c->btnConfirmar->click();
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().caption, QString::fromUtf8("Informação"));
    EXPECT_EQ(rec.last().text, kSemData);
    EXPECT_TRUE(c->EmEdicao());
    // After the refusal the first tab is in front and the date has the focus, ready to be
    // corrected.
    EXPECT_EQ(c->PageControl1->currentIndex(), 0);
    EXPECT_EQ(c->focusWidget(), c->txtData);
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS WHERE CON_COD__ = :K", {{"K", k}}), 0);
    // The typed 91 was not written even inside the window's transaction: the date check comes
    // before any write.
    EXPECT_TRUE(db::Query::scalar(c->Transacao, "SELECT CON_PES__ FROM CONSULTAS WHERE CON_COD__ = :K", {{"K", k}}).isNull());
}

TEST_F(ConsultasTest, SevenColumnsComeFromTheTabOfTheModule)
{
    struct Coluna {
        const char* coluna;
        ui::NumberEdit* TfrmConsultas::*adulto;
        ui::NumberEdit* TfrmConsultas::*pediatrico;
    };
    // Each column has one field on the adult tab and another on the pediatric tab.
    const Coluna colunas[] = {
        {"CON_TRI__", &TfrmConsultas::txtDT, &TfrmConsultas::txtPT1},
        {"CON_ESC__", &TfrmConsultas::txtDSE, &TfrmConsultas::txtPSE1},
        {"CON_CAB__", &TfrmConsultas::txtCA, &TfrmConsultas::txtCA1},
        {"CON_PBR__", &TfrmConsultas::txtPB, &TfrmConsultas::txtPB1},
        {"CON_GOR_B", &TfrmConsultas::txtGorduraBIA, &TfrmConsultas::txtGorR1},
        {"CON_GOR_D", &TfrmConsultas::txtGorduraDobras, &TfrmConsultas::txtGorP1},
        {"CON_AMB__", &TfrmConsultas::txtAMB, &TfrmConsultas::txtAMB1},
    };
    for (const char* modulo : {"A", "P"}) {
        SCOPED_TRACE(modulo);
        TfrmConsultas* c = consultatest::abreConsultas(3);
        consultatest::Respondedor resp;
        const bool adulto = QString(modulo) == "A";
        // Patient 3 can start either module; the lambda captures which one to choose.
        resp.r.modulo = [adulto](TfrmEscolhaModulo& d) { (adulto ? d.btnAdulto : d.btnPediatrico)->click(); };
        c->btnNovo->click();
        ASSERT_TRUE(c->EmEdicao());
        const int k = c->CodigoConsulta;
        EXPECT_EQ(abaVisivel(c, c->tabAvaliacao), adulto);
        EXPECT_EQ(abaVisivel(c, c->tabAntropometria), !adulto);
        EXPECT_EQ(visivel(c->GraficoAndamento), adulto);
        EXPECT_EQ(visivel(c->graficoP), !adulto);
        EXPECT_EQ(visivel(c->btnPiramide), adulto);
        EXPECT_TRUE(visivel(c->btnGrafico));
        EXPECT_EQ(c->btnOBS->width(), adulto ? 196 : 394);
        EXPECT_EQ(c->windowTitle().endsWith(adulto ? "ADULTO" : QString::fromUtf8("PEDIÁTRICO")), true);
        // Columns with one source in both modules; typed first, since the
        // tabs' change rules recompute the fat percentages from them.
        c->txtRes1->setValue(450);
        c->txtDSI->setValue(12.5);
        // Adult fields get 10 to 16 and pediatric fields 110 to 116, so each saved value shows
        // which tab it came from.
        double v = 10;
        for (const Coluna& col : colunas) {
            (c->*col.adulto)->setValue(v);
            (c->*col.pediatrico)->setValue(v + 100);
            v += 1;
        }
        // These four values have one source in both modules.
        c->txtPressao1->setText("12X8");
        c->txtPesoC->setValue(64.25);
        c->btnConfirmar->click();
        ASSERT_FALSE(c->EmEdicao());
        v = 10;
        for (const Coluna& col : colunas) {
            SCOPED_TRACE(col.coluna);
            const double salvo = consultatest::comprometido(QString("SELECT %1 FROM CONSULTAS WHERE CON_COD__ = :K").arg(col.coluna),
                                                            {{"K", k}}).toDouble();
            EXPECT_DOUBLE_EQ(salvo, adulto ? v : v + 100);
            v += 1;
        }
        EXPECT_DOUBLE_EQ(consultatest::comprometido("SELECT CON_RES__ FROM CONSULTAS WHERE CON_COD__ = :K", {{"K", k}}).toDouble(), 450);
        EXPECT_DOUBLE_EQ(consultatest::comprometido("SELECT CON_ILI__ FROM CONSULTAS WHERE CON_COD__ = :K", {{"K", k}}).toDouble(), 12.5);
        EXPECT_EQ(consultatest::comprometido("SELECT CON_PRE_A FROM CONSULTAS WHERE CON_COD__ = :K", {{"K", k}}).toString(), "12X8");
        EXPECT_DOUBLE_EQ(consultatest::comprometido("SELECT CON_PES__ FROM CONSULTAS WHERE CON_COD__ = :K", {{"K", k}}).toDouble(), 64.25);
        EXPECT_EQ(consultatest::comprometido("SELECT CON_MOD__ FROM CONSULTAS WHERE CON_COD__ = :K", {{"K", k}}).toString(), modulo);
        // After saving, the list shows the consultation and the chart includes it.
        EXPECT_EQ(c->CodigoConsulta, k);
        consultatest::fechaConsultas();
    }
}

TEST_F(ConsultasTest, ActivityLevelIsTheConsultationsOwn)
{
    struct Caso {
        const char* nome;
        int consulta;            // 0: a new one
        QVariant fis;            // CON_FIS__ after confirming
        int get;
    };
    // A new consultation gets no level and GET 0. A stored level, even the text "MODERADO" that is
    // not one of the levels, is saved back as it is, and a missing level stays null.
    const Caso casos[] = {
        {"new consultation after one with a level", 0, QVariant(), 0},
        {"stored level kept", 10, QString::fromUtf8("ATIVO"), 1800},
        {"stored text that is no level kept as it is", 12, "MODERADO", 2000},
        {"no level stays none", 11, QVariant(), 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TfrmConsultas* c = consultatest::abreConsultas(1);
        consultatest::Respondedor resp;
        // Consultation 10 is selected first, so the window holds level 2 before the new or edited
        // consultation is handled.
        c->datHistorico.locate("CON_COD__", 10); // shows "ATIVO", 1800
        ASSERT_EQ(c->NivelAtividade, 2);
        int k = caso.consulta;
        if (k == 0) {
            c->btnNovo->click();
            k = c->CodigoConsulta;
            // The level and GET are not carried over from the consultation that was shown.
            EXPECT_EQ(c->NivelAtividade, TfrmConsultas::SemNivelAtividade);
            EXPECT_EQ(c->ValorGET, 0);
        } else {
            c->datHistorico.locate("CON_COD__", k);
            c->btnAlterar->click();
        }
        ASSERT_TRUE(c->EmEdicao());
        c->btnConfirmar->click();
        ASSERT_FALSE(c->EmEdicao());
        const QVariant fis = consultatest::comprometido("SELECT CON_FIS__ FROM CONSULTAS WHERE CON_COD__ = :K", {{"K", k}});
        // Nulls are compared first, since toString of a null QVariant would read as "".
        EXPECT_EQ(fis.isNull(), caso.fis.isNull());
        if (!caso.fis.isNull()) {
            EXPECT_EQ(fis.toString(), caso.fis.toString());
        }
        EXPECT_EQ(consultatest::comprometido("SELECT CON_GET__ FROM CONSULTAS WHERE CON_COD__ = :K", {{"K", k}}).toInt(), caso.get);
        consultatest::fechaConsultas();
    }
}

TEST_F(ConsultasTest, AlterarThenCancelarShowsTheStoredValuesAgain)
{
    TfrmConsultas* c = consultatest::abreConsultas(1);
    // Consultation 10 weighs 80 and has no triceps fold.
    c->datHistorico.locate("CON_COD__", 10);
    c->btnAlterar->click();
    ASSERT_TRUE(c->EmEdicao());
    // Editing: inputs editable, list and "Fechar" disabled, the edit buttons shown.
    EXPECT_FALSE(c->txtPesoC->isReadOnly());
    EXPECT_EQ(ui::fieldColor(c->txtPesoC), frmMenu->CorAtiva1);
    EXPECT_FALSE(c->grdConsultas->isEnabled());
    EXPECT_FALSE(c->btnFechar->isEnabled());
    EXPECT_FALSE(c->btnNovo->isEnabled());
    EXPECT_TRUE(visivel(c->btnConfirmar));
    EXPECT_TRUE(visivel(c->btnPorcoes));
    EXPECT_FALSE(visivel(c->btnMontaCardapio));
    EXPECT_FALSE(visivel(c->btnImprimirPlano));
    EXPECT_TRUE(c->btnTutorial->isEnabled());
    // Esc and the window manager's close do nothing while editing.
    QTest::keyClick(c, Qt::Key_Escape);
    // A QCloseEvent starts accepted, so isAccepted being false means the window's handler refused
    // the close.
    QCloseEvent fechar;
    QCoreApplication::sendEvent(c, &fechar);
    EXPECT_FALSE(fechar.isAccepted());
    EXPECT_TRUE(c->isVisible());

    // The changes below must all be discarded by Cancelar.
    c->txtPesoC->setValue(99);
    c->txtDT->setValue(33);
    c->btnCancelar->click();
    EXPECT_FALSE(c->EmEdicao());
    EXPECT_EQ(c->CodigoConsulta, 10);
    // The stored 80 and 0 are shown again, the inputs are read-only with the inactive colour, and
    // 99 was never committed.
    EXPECT_DOUBLE_EQ(c->txtPesoC->value(), 80);
    EXPECT_DOUBLE_EQ(c->txtDT->value(), 0);
    EXPECT_TRUE(c->txtPesoC->isReadOnly());
    EXPECT_EQ(ui::fieldColor(c->txtPesoC), frmMenu->CorInaAtiva);
    EXPECT_TRUE(c->grdConsultas->isEnabled());
    EXPECT_FALSE(visivel(c->btnConfirmar));
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS WHERE CON_PES__ = 99"), 0);
}

TEST_F(ConsultasTest, CompactLayout)
{
    TfrmConsultas* c = consultatest::abreConsultas(1);
    c->AplicaLayoutCompacto();
    // Lets the layouts settle before the pixel sizes are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(c->height(), 550);
    EXPECT_EQ(c->PageControl1->height(), 493);
    EXPECT_EQ(c->Panel5->height(), 175);
    EXPECT_EQ(c->Panel3->height(), 100);
    EXPECT_EQ(c->Panel6->height(), 180);
    EXPECT_EQ(c->btnOBS->height(), 24);
    EXPECT_EQ(c->btnPiramide->height(), 24);
    c->PageControl1->setCurrentWidget(c->tabPlano);
    // Activating the tab's layout gives its widgets their geometry without showing the window.
    c->tabPlano->layout()->activate();
    EXPECT_EQ(c->btnOBS->y(), 457);
    EXPECT_EQ(c->btnPiramide->y(), 457);
    EXPECT_EQ(c->txtOBSC->height(), 38); // the table leaves the patient's notes as they are
    EXPECT_EQ(c->btnGrafico->pos(), QPoint(365, 3));
    EXPECT_EQ(c->Panel9->y(), 7);
    EXPECT_EQ(c->Panel10->y(), 7);
    EXPECT_TRUE(c->lblAvaliacao->isHidden());
    EXPECT_EQ(c->Label111->y(), 5);
    EXPECT_EQ(c->Label311->y(), 0);
    EXPECT_EQ(c->Label411->y(), 2);
    EXPECT_EQ(c->JvGroupBox1->y(), 36);
    EXPECT_EQ(c->JvGroupBox2->y(), 39);
    EXPECT_EQ(c->btnImprimeHistorico->y(), 443);
}

// ---------------------------------------------------------------------------
// The control panel's way in
// ---------------------------------------------------------------------------

TEST_F(ConsultasTest, ControlPanelOpensTheConsultationForItsPatient)
{
    TfrmMenu* m = frmMenu;
    // Selects patient 1 in the control panel's list, which btnConsultas opens.
    ASSERT_TRUE(m->qryPacientes.locate("PAC_COD__", 1));
    consultatest::Respondedor resp;
    int paciente = -1, exames = -1, examesP = -1, altura = 0;
    // Called once the consultation window is up, before it closes.
    resp.r.consultas = [&](TfrmConsultas& c) {
        paciente = c.CodigoPaciente;
        exames = c.QtdExames;
        examesP = c.QtdExamesP;
        altura = c.height();
        EXPECT_EQ(c.CodigoConsulta, 12);
    };
    m->txtBusca->setText("CARLOS");
    m->btnConsultas->click();
    // A male patient goes straight to the window; the female case below asks for the module first.
    EXPECT_EQ(resp.r.vistas, QStringList{"frmConsultas"}); // a male patient: no module choice
    EXPECT_EQ(paciente, 1);
    EXPECT_EQ(exames, 2);
    EXPECT_EQ(examesP, 2);
    const int tela = QGuiApplication::primaryScreen()->geometry().height();
    // The window's height depends on the screen: 550 on a compact screen, 673 otherwise.
    EXPECT_EQ(altura, TfrmMenu::TelaCompacta(tela) ? 550 : 673);
    // Afterwards the search fields are cleared, and the window is freed.
    EXPECT_TRUE(m->txtBusca->text().isEmpty());
    ui::processDeferredDeletes();
    // After deferred deletes the global window pointer is null, so the window was freed.
    EXPECT_EQ(frmConsultas, nullptr);
}

TEST_F(ConsultasTest, FemalePatientChoosesTheModuleFirst)
{
    TfrmMenu* m = frmMenu;
    ASSERT_TRUE(m->qryPacientes.locate("PAC_COD__", 7));
    struct Caso {
        const char* nome;
        std::function<void(TfrmEscolheModuloF&)> resposta;
        bool abreConsulta;
        bool abreGestante;
    };
    // Only the normal answer opens the consultation and only the pregnancy answer opens the
    // pregnancy window; none of the four shows a message.
    const Caso casos[] = {
        {"normal", [](TfrmEscolheModuloF& d) { d.btnAdulto->click(); }, true, false},
        // The close box after a "normal" answer does not repeat it: it cancels.
        {"close box", [](TfrmEscolheModuloF& d) { d.close(); }, false, false},
        {"pregnancy", [](TfrmEscolheModuloF& d) { d.btnGestante->click(); }, false, true},
        {"cancel", [](TfrmEscolheModuloF& d) { d.btnFechar->click(); }, false, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ui::MessageRecorder rec;
        consultatest::Respondedor resp;
        resp.r.moduloF = caso.resposta;
        m->btnConsultas->click();
        // The windows the answers open are freed before the next case.
        ui::processDeferredDeletes();
        ASSERT_GE(resp.r.vistas.size(), 1);
        EXPECT_EQ(resp.r.vistas.first(), "frmEscolheModuloF");
        EXPECT_EQ(resp.r.vistas.contains("frmConsultas"), caso.abreConsulta);
        EXPECT_EQ(resp.r.vistas.contains("frmGestante"), caso.abreGestante);
        EXPECT_EQ(rec.count(), 0) << (rec.isEmpty() ? "" : rec.last().text.toStdString());
    }
}

// ---------------------------------------------------------------------------
// Faults found by using the window as a new user
// ---------------------------------------------------------------------------

namespace {

// Types into a field of the shown window as the user does: focus, select
// what is there, keys.
void digita(QWidget* janela, QLineEdit* campo, const QString& texto)
{
    // The window is made active so the focus really reaches the field. The text typed replaces the
    // selection, and the field keeps its focus.
    QApplication::setActiveWindow(janela);
    campo->setFocus();
    campo->selectAll();
    QTest::keyClicks(campo, texto);
}

} // namespace

TEST_F(ConsultasTest, TypedWeightsAreStoredOrRefusedWithTheFieldsName)
{
    struct Caso {
        const char* nome;
        QString digitado;
        std::optional<double> gravado; // nullopt: refused
    };
    // The field drops the characters it refuses: "-5" is stored as 5 and "1e30" as 130. 20 digits
    // and 31 digits exceed 999.999,99 and are refused naming "Peso".
    const Caso casos[] = {
        {"as typed", "70,5", 70.5},
        {"the minus sign cannot be typed", "-5", 5.0},
        {"nor an exponent", "1e30", 130.0},
        {"20 digits", "12345678901234567890", std::nullopt},
        {"1 and 30 zeros", "1" + QString(30, '0'), std::nullopt},
    };
    TfrmConsultas* c = consultatest::abreConsultas(1);
    c->show();
    // Keys reach the field only once the window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        consultatest::Respondedor resp;
        // Every case starts a new consultation. After a success Confirmar has ended editing; after
        // a refusal Cancelar ends it.
        c->btnNovo->click();
        ASSERT_TRUE(c->EmEdicao());
        const int k = c->CodigoConsulta;
        digita(c, c->txtPesoC, caso.digitado);
        ui::MessageRecorder rec;
        c->btnConfirmar->click();
        const QVariant gravado = consultatest::comprometido("SELECT CON_PES__ FROM CONSULTAS WHERE CON_COD__ = :K", {{"K", k}});
        if (caso.gravado) {
            EXPECT_TRUE(rec.isEmpty()) << rec.texts().join(" | ").toStdString();
            EXPECT_FALSE(c->EmEdicao());
            EXPECT_DOUBLE_EQ(gravado.toDouble(), *caso.gravado);
            continue;
        }
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().caption, QString::fromUtf8("Informação"));
        EXPECT_EQ(rec.last().text,
                  QString::fromUtf8("Impossível Continuar. O valor de \"Peso\" deve estar entre 0 e 999.999,99."));
        EXPECT_TRUE(c->EmEdicao()); // nothing lost: the user corrects the field
        EXPECT_EQ(c->focusWidget(), c->txtPesoC);
        // An invalid QVariant means no committed row was found for the key.
        EXPECT_FALSE(gravado.isValid()) << "nothing was committed";
        c->btnCancelar->click();
    }
}

TEST_F(ConsultasTest, AConsultationThatIsGoneIsNotSaved)
{
    TfrmConsultas* c = consultatest::abreConsultas(1);
    c->show();
    ASSERT_EQ(c->CodigoConsulta, 12);
    c->btnAlterar->click();
    ASSERT_TRUE(c->EmEdicao());
    c->txtPesoC->setValue(75);
    const testsupport::LimiteDeEspera espera; // a wait on the other workstation fails in seconds

    // Another workstation cannot delete it while it is edited: the row is held.
    {
        // A second connection with its own transaction, standing in for another workstation.
        db::Database outra;
        outra.open(painel->banco().path());
        db::Transaction tr(outra);
        try {
            db::Query::execute(tr, "DELETE FROM CONSULTAS WHERE CON_COD__ = 12");
            ADD_FAILURE() << "deleted during the edit";
        } catch (const db::Error& e) {
            // The delete fails as "in use", because the window holds consultation 12 while editing
            // it.
            EXPECT_EQ(e.kind(), db::ErrorKind::InUse) << e.what();
        }
    }
    // A row gone all the same (here through the window's own transaction):
    // "Confirmar" writes nothing, says so, and shows what the file holds.
    db::Query::execute(c->Transacao, "DELETE FROM CONSULTAS WHERE CON_COD__ = 12");
    ui::MessageRecorder rec;
    c->btnConfirmar->click();
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, QString::fromUtf8("Impossível Continuar. A consulta não foi encontrada no banco de "
                                                 "dados; ela pode ter sido excluída em outra estação."));
    EXPECT_FALSE(c->EmEdicao());
    // Confirmar rolled back, so the committed row 12 is still there with its old weight.
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS WHERE CON_COD__ = 12"), 1); // rolled back
    EXPECT_EQ(contaComprometido("SELECT COUNT(*) FROM CONSULTAS WHERE CON_PES__ = 75"), 0);
    EXPECT_EQ(c->CodigoConsulta, 12); // the list shows the file's rows again
}

TEST_F(ConsultasTest, TheModuleDialogOfAChildTakesTheSuggestionOnEnter)
{
    const QDate hoje = frmMenu->DataAtual.date();
    // A boy of 6 years and 2 months, so the pediatric module is suggested.
    consultatest::inserePacientes(banco, {{8, "LUCAS PEQUENO", "MASCULINO", hoje.addYears(-6).addMonths(-2), ""}});
    // A programmed weight is given so that the adult module can start when it is chosen.
    consultatest::atualizaPaciente(banco, 8, 22); // the adult module asks for it
    TfrmConsultas* c = consultatest::abreConsultas(8);
    struct Caso {
        const char* nome;
        std::function<void(TfrmEscolhaModulo&)> teclas;
        const char* modulo;
    };
    const Caso casos[] = {
        {"Enter at once", [](TfrmEscolhaModulo& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Return); }, "P"},
        // A date at which he is an adult: leaving it goes to the adult module.
        {"another date, then Enter", [hoje](TfrmEscolhaModulo& d) {
             d.txtData->setFocus();
             // Thirteen years ahead he is 19. Enter on the date moves the focus to the adult
             // button, which is now the suggestion.
             d.txtData->setDate(hoje.addYears(13));
             QTest::keyClick(d.txtData, Qt::Key_Return);
             EXPECT_EQ(d.focusWidget(), d.btnAdulto);
             QTest::keyClick(d.focusWidget(), Qt::Key_Return);
         }, "A"},
        // The suggestion restricts nothing: the other module is one Tab away.
        {"Tab to the other module", [](TfrmEscolhaModulo& d) {
             QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
             EXPECT_EQ(d.focusWidget(), d.btnAdulto);
             QTest::keyClick(d.focusWidget(), Qt::Key_Return);
         }, "A"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ui::MessageRecorder rec;
        consultatest::Respondedor resp;
        // Each time the dialog opens it has age 6, pediatric pressed and focused, and adult not
        // pressed.
        resp.r.modulo = [&](TfrmEscolhaModulo& d) {
            QApplication::setActiveWindow(&d);
            EXPECT_EQ(d.txtIdade->text(), "6");
            // The suggestion is pressed, enabled, and has the focus.
            EXPECT_TRUE(d.btnPediatrico->isChecked());
            EXPECT_TRUE(d.btnPediatrico->isEnabled());
            EXPECT_FALSE(d.btnAdulto->isChecked());
            EXPECT_EQ(d.focusWidget(), d.btnPediatrico);
            caso.teclas(d);
        };
        c->btnNovo->click();
        ASSERT_TRUE(c->EmEdicao());
        EXPECT_EQ(c->Modulo, caso.modulo);
        // Cancelling each time leaves the window ready for the next case.
        c->btnCancelar->click();
    }
}

// Every button that carries Tag 65536 is pressed by Enter.
TEST_F(ConsultasTest, EnterPressesEachButtonWithTag65536)
{
    TfrmConsultas* c = consultatest::abreConsultas(1);
    c->show();
    QList<QAbstractButton*> comTag;
    QSet<QString> nomes;
    // Collects every button carrying the NoEnterAdvance tag, which includes btnTutorial and
    // btnImprimeHistorico.
    for (QAbstractButton* b : c->findChildren<QAbstractButton*>())
        if (ui::tag(b) == ui::NoEnterAdvance) {
            comTag << b;
            nomes << b->objectName();
        }
    EXPECT_TRUE(nomes.contains("btnTutorial") && nomes.contains("btnImprimeHistorico")) << nomes.size();
    for (QAbstractButton* botao : comTag) {
        SCOPED_TRACE(botao->objectName().toStdString());
        // The tab that holds it in front, the button enabled and focused.
        for (QWidget* w = botao; w && w != c; w = w->parentWidget())
            if (auto* abas = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
                abas && abas->indexOf(w) >= 0) {
                abas->setTabVisible(abas->indexOf(w), true);
                abas->setCurrentWidget(w);
            }
        // Enabled and shown regardless of the window's state, so Enter can reach every tagged
        // button.
        botao->setEnabled(true);
        botao->show();
        QApplication::setActiveWindow(c);
        botao->setFocus();
        ASSERT_EQ(c->focusWidget(), botao);
        // Enter must give exactly one click.
        QSignalSpy clicado(botao, &QAbstractButton::clicked);
        ui::MessageRecorder rec;          // what the buttons show
        consultatest::Respondedor resp;   // and the windows they open
        QTest::keyClick(botao, Qt::Key_Return);
        EXPECT_EQ(clicado.count(), 1);
        ui::processDeferredDeletes();
    }
}

// The WHO chart of a child shows its numbers and titles in full, at the
// window's design size and in the compact layout.
TEST_F(ConsultasTest, TheWhoChartOfAChildIsReadable)
{
    const QDate hoje = frmMenu->DataAtual.date();
    consultatest::inserePacientes(banco, {{8, "LUCAS PEQUENO", "MASCULINO", hoje.addYears(-6).addMonths(-2), ""}});
    // One pediatric consultation a month ago, so the WHO chart is the one shown.
    consultatest::insereConsultas(banco, {{30, 8, hoje.addMonths(-1), "P", 21.5, 1.16, "", 0}});
    // Gathers the text of every visible text item in the chart's scene, both rich and simple
    // items.
    auto textos = [](QChartView* v) {
        QStringList out;
        for (QGraphicsItem* item : v->scene()->items()) {
            if (!item->isVisible())
                continue;
            if (auto* t = dynamic_cast<QGraphicsTextItem*>(item))
                out << t->toPlainText();
            else if (auto* s = dynamic_cast<QGraphicsSimpleTextItem*>(item))
                out << s->text();
        }
        return out;
    };
    for (const bool compacto : {false, true}) {
        SCOPED_TRACE(compacto ? "compact" : "design size");
        TfrmConsultas* c = consultatest::abreConsultas(8);
        if (compacto)
            c->AplicaLayoutCompacto();
        c->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c));
        ASSERT_TRUE(c->graficoP->isVisible());
        QCoreApplication::processEvents();
        // grab() renders the view, which lays the chart out at its current size.
        c->graficoP->grab(); // lays the chart out at its size
        const QStringList t = textos(c->graficoP);
        for (const QString& s : t)
            EXPECT_FALSE(s.contains(QChar(0x2026)) || s.endsWith("...")) << "cut: " << s.toStdString();
        // The axis numbers and the three titles must appear whole.
        for (const char* esperado : {"0", "12", "120", "228", "10", "38", "IMC(kg/m2)", "Idade (meses)", "OMS - IMC x IDADE"})
            EXPECT_TRUE(t.contains(esperado)) << esperado << " in " << t.join(" | ").toStdString();
        consultatest::fechaConsultas();
    }
}
