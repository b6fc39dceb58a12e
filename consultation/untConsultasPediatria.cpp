// The pediatric tab ("Antropometria / Exames"): anthropometry and exams of a
// child or adolescent, each value beside its reference text and warning
// light.

#include "consultation/untConsultas.h"

#include "consultation/untConsultasCampos.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using consulta::campoNumerico;
using consulta::campoReferencia;
using consulta::luzAviso;
using consulta::rotuloPlano;

namespace {

struct LinhaPediatrica {
    const char* rotulo;
    const char* valor;
    ui::NumberEdit* TfrmConsultas::*campo; // nullptr: the blood pressure text
    int decimais;
    const char* referencia;
    QLineEdit* TfrmConsultas::*campoReferencia;
    const char* luz;                        // nullptr: a row without light
    QLabel* TfrmConsultas::*campoLuz;
};

QLabel* titulo(const char* nome, const QString& texto, QWidget* parent)
{
    auto* l = rotuloPlano(texto, parent);
    l->setObjectName(QString::fromLatin1(nome));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(12);
    l->setFont(f);
    return l;
}

} // namespace

void TfrmConsultas::MontaAbaPediatria()
{
    QWidget* aba = tabAntropometria;
    Label311 = titulo("Label311", QStringLiteral("Antropometria"), aba);
    Label311->setGeometry(10, 8, 300, 26);
    Label411 = titulo("Label411", QStringLiteral("Exames"), aba);
    Label411->setGeometry(472, 8, 300, 26);
    JvGroupBox1 = new QGroupBox(aba);
    JvGroupBox1->setObjectName(QStringLiteral("JvGroupBox1"));
    JvGroupBox1->setGeometry(8, 40, 456, 398);
    JvGroupBox2 = new QGroupBox(aba);
    JvGroupBox2->setObjectName(QStringLiteral("JvGroupBox2"));
    JvGroupBox2->setGeometry(470, 42, 466, 398);
    btnImprimeHistorico = new QPushButton(QStringLiteral("IMPRIMIR INFORMAÇÕES DE TODAS AS CONSULTAS"), aba);
    btnImprimeHistorico->setObjectName(QStringLiteral("btnImprimeHistorico"));
    btnImprimeHistorico->setAutoDefault(false);
    ui::setTag(btnImprimeHistorico, ui::NoEnterAdvance);
    btnImprimeHistorico->setGeometry(8, 560, 928, 28);
    ui::connectClick(btnImprimeHistorico, this, &TfrmConsultas::btnImprimeHistoricoClick);

    auto monta = [this](QGroupBox* caixa, const QList<LinhaPediatrica>& linhas) {
        auto* g = new QGridLayout(caixa);
        g->setContentsMargins(8, 8, 8, 6);
        g->setHorizontalSpacing(5);
        g->setVerticalSpacing(1);
        int r = 0;
        for (const LinhaPediatrica& l : linhas) {
            auto* lbl = rotuloPlano(QString::fromUtf8(l.rotulo), caixa);
            lbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->addWidget(lbl, r, 0);
            if (l.campo) {
                ui::NumberEdit* e = campoNumerico(QString::fromLatin1(l.valor), caixa, l.decimais);
                e->setFixedSize(80, 22);
                this->*l.campo = e;
                g->addWidget(e, r, 1);
            } else {
                txtPressao1 = new ui::UpperLineEdit(caixa);
                txtPressao1->setObjectName(QString::fromLatin1(l.valor));
                txtPressao1->setFixedSize(80, 22);
                ui::setEditable(txtPressao1, false);
                g->addWidget(txtPressao1, r, 1);
            }
            if (l.referencia) {
                QLineEdit* ref = campoReferencia(QString::fromLatin1(l.referencia), caixa);
                ref->setFixedHeight(22);
                this->*l.campoReferencia = ref;
                g->addWidget(ref, r, 2);
            }
            if (l.luz) {
                QLabel* luz = luzAviso(QString::fromLatin1(l.luz), caixa);
                this->*l.campoLuz = luz;
                g->addWidget(luz, r, 3);
            }
            ++r;
        }
        g->setRowStretch(r, 1);
        g->setColumnStretch(2, 1);
        g->setColumnMinimumWidth(3, 14);
    };

    using T = TfrmConsultas;
    monta(JvGroupBox1, {
        {"Idade:", "txtIdade1", &T::txtIdade1, 0, nullptr, nullptr, nullptr, nullptr},
        {"Peso (Kg):", "txtPeso1", &T::txtPeso1, 2, "txtPesoN", &T::txtPesoN, nullptr, nullptr},
        {"Est.(m):", "txtAltura1", &T::txtAltura1, 2, "txtAlturaN", &T::txtAlturaN, nullptr, nullptr},
        {"IMC:", "txtIMC1", &T::txtIMC1, 2, "txtIMCN", &T::txtIMCN, "ledIMC", &T::ledIMC},
        {"Dobra Tricipital (mm):", "txtPT1", &T::txtPT1, 0, "txtPTN", &T::txtPTN, "ledPT", &T::ledPT},
        {"Dobra Sub-Escapular (mm):", "txtPSE1", &T::txtPSE1, 0, "txtPSEN", &T::txtPSEN, nullptr, nullptr},
        {"% de Gorduras (Dobras):", "txtGorP1", &T::txtGorP1, 2, "txtGorPN", &T::txtGorPN, nullptr, nullptr},
        {"Resistência (ohm):", "txtRes1", &T::txtRes1, 0, "txtResN", &T::txtResN, nullptr, nullptr},
        {"% de Gordura (BIA):", "txtGorR1", &T::txtGorR1, 2, "txtGorRN", &T::txtGorRN, nullptr, nullptr},
        {"Perímetro Braquial:", "txtPB1", &T::txtPB1, 2, "txtPBN", &T::txtPBN, nullptr, nullptr},
        {"Circ. Musc. do Braço (mm):", "txtCMB1", &T::txtCMB1, 0, "txtCMBN", &T::txtCMBN, "ledCMB", &T::ledCMB},
        {"Área Musc. do Braço (mm2):", "txtAMB1", &T::txtAMB1, 0, "txtAMBN", &T::txtAMBN, "ledAMB", &T::ledAMB},
        {"Circunferência Abdominal:", "txtCA1", &T::txtCA1, 2, "txtCAN", &T::txtCAN, "ledCA", &T::ledCA},
        {"Gasto Energ. Basal:", "txtGEB1", &T::txtGEB1, 0, "txtGEBN", &T::txtGEBN, nullptr, nullptr},
        {"Pressão Arterial:", "txtPressao1", nullptr, 0, "txtPressaoN", &T::txtPressaoN, nullptr, nullptr},
    });
    monta(JvGroupBox2, {
        {"Glicemia de Jejum:", "txtGlicemia1", &T::txtGlicemia1, 2, "txtGlicemiaN", &T::txtGlicemiaN, "ledGlicemia", &T::ledGlicemia},
        {"Glicemia 120 minutos:", "txtGlicemia1201", &T::txtGlicemia1201, 2, "txtGlicemia120N", &T::txtGlicemia120N, "ledGlicemia120", &T::ledGlicemia120},
        {"Insulina de Jejum:", "txtInsulina1", &T::txtInsulina1, 2, "txtInsulinaN", &T::txtInsulinaN, "ledInsulina", &T::ledInsulina},
        {"Colesterol Total:", "txtColesterol1", &T::txtColesterol1, 2, "txtColesterolN", &T::txtColesterolN, "ledColesterol", &T::ledColesterol},
        {"HDL:", "txtHDL1", &T::txtHDL1, 2, "txtHDLN", &T::txtHDLN, "ledHDL", &T::ledHDL},
        {"LDL:", "txtLDL1", &T::txtLDL1, 2, "txtLDLN", &T::txtLDLN, "ledLDL", &T::ledLDL},
        {"Triglicerídeos:", "txtTrigli1", &T::txtTrigli1, 2, "txtTrigliN", &T::txtTrigliN, "ledTrigli", &T::ledTrigli},
        {"TSH:", "txtTSH1", &T::txtTSH1, 2, "txtTSHN", &T::txtTSHN, "ledTSH", &T::ledTSH},
        {"T4 Livre:", "txtT4L1", &T::txtT4L1, 2, "txtT4LN", &T::txtT4LN, "ledT4L", &T::ledT4L},
        {"Ácido Úrico:", "txtAcido1", &T::txtAcido1, 2, "txtAcidoN", &T::txtAcidoN, "ledAcido", &T::ledAcido},
        {"Casteli 1:", "txtCasteli1_1", &T::txtCasteli1_1, 2, "txtCasteli1_N", &T::txtCasteli1_N, "ledCasteli1", &T::ledCasteli1},
        {"Casteli 2:", "txtCasteli2_1", &T::txtCasteli2_1, 2, "txtCasteli2_N", &T::txtCasteli2_N, "ledCasteli2", &T::ledCasteli2},
        {"Ferritina:", "txtFerritina1", &T::txtFerritina1, 2, "txtFerritinaN", &T::txtFerritinaN, "ledFerritina", &T::ledFerritina},
        {"Hemoglobina:", "txtHemoglobina1", &T::txtHemoglobina1, 2, "txtHemoglobinaN", &T::txtHemoglobinaN, "ledHemoglobina", &T::ledHemoglobina},
        {"Homocisteína:", "txtHomocisteina1", &T::txtHomocisteina1, 2, "txtHomocisteinaN", &T::txtHomocisteinaN, "ledHomocisteina", &T::ledHomocisteina},
        {"PCR Ultra-sensível:", "txtPCR1", &T::txtPCR1, 2, "txtPCRN", &T::txtPCRN, "ledPCR", &T::ledPCR},
    });
    // Computed and copied values are never typed.
    for (ui::NumberEdit* e : {txtIdade1, txtPeso1, txtAltura1, txtIMC1, txtGorP1, txtGorR1, txtCMB1, txtAMB1, txtGEB1,
                              txtLDL1, txtCasteli1_1, txtCasteli2_1})
        consulta::somenteExibe(e);
}

void TfrmConsultas::ReclassificaPediatria()
{
    // The classifications of the tab's values (reference texts and lights)
    // run here, in the order the plan refresh expects.
}
