// The adult assessment tab ("  Avaliação Nutrológica  ") and the handlers of
// the consultation header's weight and stature.

#include "consultation/untConsultas.h"

#include "calc/untFuncoes.h"
#include "consultation/untConsultasCampos.h"
#include "platform/ui/Fields.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

using consulta::campoNumerico;
using consulta::rotuloPlano;

namespace {

struct LinhaCampo {
    const char* rotulo;
    const char* nome;
    const char* unidade;
    ui::NumberEdit* TfrmConsultas::*campo;
    int decimais;
};

QFrame* painel(const char* nome, QWidget* parent)
{
    auto* p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(nome));
    p->setFrameShape(QFrame::StyledPanel);
    return p;
}

QLabel* titulo(const char* nome, const QString& texto, QWidget* parent, int pontos)
{
    auto* l = rotuloPlano(texto, parent);
    l->setObjectName(QString::fromLatin1(nome));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(pontos);
    l->setFont(f);
    return l;
}

} // namespace

void TfrmConsultas::MontaAbaAvaliacao()
{
    lblAvaliacao = titulo("lblAvaliacao", QStringLiteral("Avaliação Nutrológica"), tabAvaliacao, 14);
    lblAvaliacao->setGeometry(10, 4, 600, 30);

    Panel9 = painel("Panel9", tabAvaliacao);
    Panel9->setGeometry(8, 40, 450, 450);
    Label111 = titulo("Label111", QStringLiteral("Dados de Entrada"), Panel9, 10);
    Label111->setGeometry(10, 8, 300, 20);
    Panel10 = painel("Panel10", tabAvaliacao);
    Panel10->setGeometry(466, 40, 470, 450);
    Label211 = titulo("Label211", QStringLiteral("Resultados Obtidos"), Panel10, 10);
    Label211->setGeometry(10, 8, 300, 20);

    auto monta = [this](QFrame* p, const QList<LinhaCampo>& linhas) {
        auto* g = new QGridLayout(p);
        g->setContentsMargins(10, 34, 10, 8);
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(2);
        int r = 0;
        for (const LinhaCampo& l : linhas) {
            auto* lbl = rotuloPlano(QString::fromUtf8(l.rotulo), p);
            lbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->addWidget(lbl, r, 0);
            if (l.campo) {
                ui::NumberEdit* e = campoNumerico(QString::fromLatin1(l.nome), p, l.decimais);
                e->setFixedWidth(80);
                this->*l.campo = e;
                g->addWidget(e, r, 1);
            }
            g->addWidget(rotuloPlano(QString::fromUtf8(l.unidade), p), r, 2);
            ++r;
        }
        g->setRowStretch(r, 1);
        g->setColumnStretch(3, 1);
        return g;
    };

    QGridLayout* entrada = monta(Panel9, {
        {"Idade:", "txtIdadeAN", "anos", &TfrmConsultas::txtIdadeAN, 0},
        {"Est.:", "txtEstaturaAN", "m", &TfrmConsultas::txtEstaturaAN, 2},
        {"Sexo:", nullptr, "", nullptr, 0},
        {"Peso:", "txtPesoAN", "Kg", &TfrmConsultas::txtPesoAN, 2},
        {"Dobra Tricipital:", "txtDT", "mm", &TfrmConsultas::txtDT, 2},
        {"Dobra Sub-Escapular:", "txtDSE", "mm", &TfrmConsultas::txtDSE, 2},
        {"Dobra Supra-Ilíaca:", "txtDSI", "mm", &TfrmConsultas::txtDSI, 2},
        {"Dobra Abdominal:", "txtDA", "mm", &TfrmConsultas::txtDA, 2},
        {"Circunferência Abdominal:", "txtCA", "cm", &TfrmConsultas::txtCA, 2},
        {"Perímetro Braquial:", "txtPB", "cm", &TfrmConsultas::txtPB, 2},
        {"% de Gordura pela BIA:", "txtGorduraBIA", "%", &TfrmConsultas::txtGorduraBIA, 2},
        {"Etnia:", nullptr, "", nullptr, 0},
        {"Circunferência do Pulso:", "txtCP", "cm", &TfrmConsultas::txtCP, 2},
    });
    txtSexoAN = new ui::PickList(Panel9);
    txtSexoAN->setObjectName(QStringLiteral("txtSexoAN"));
    txtSexoAN->setItems({QStringLiteral("MASCULINO"), QStringLiteral("FEMININO")});
    txtSexoAN->setFixedWidth(140);
    ui::setEditable(txtSexoAN, false);
    entrada->addWidget(txtSexoAN, 2, 1, 1, 2);
    txtEtiniaAN = new ui::PickList(Panel9);
    txtEtiniaAN->setObjectName(QStringLiteral("txtEtiniaAN"));
    txtEtiniaAN->setItems({QStringLiteral("ASIÁTICO"), QStringLiteral("BRANCO"), QStringLiteral("AFRO-DESCENDENTE")});
    txtEtiniaAN->setFixedWidth(140);
    ui::setEditable(txtEtiniaAN, false);
    entrada->addWidget(txtEtiniaAN, 11, 1, 1, 2);
    // Age, stature, weight, sex and ethnicity come from the header and the
    // patient record: never typed here.
    for (QWidget* w : {static_cast<QWidget*>(txtIdadeAN), static_cast<QWidget*>(txtEstaturaAN),
                       static_cast<QWidget*>(txtPesoAN)})
        consulta::somenteExibe(w);

    monta(Panel10, {
        {"IMC:", "txtIMCr", "Kg/m²", &TfrmConsultas::txtIMCr, 2},
        {"Peso Ideal Mínimo pelo IMC:", "txtPIMinIMC", "Kg", &TfrmConsultas::txtPIMinIMC, 2},
        {"Peso Ideal Máximo pelo IMC:", "txtPIMaxIMC", "Kg", &TfrmConsultas::txtPIMaxIMC, 2},
        {"Dobra Triciptal:", "txtDTr", "mm", &TfrmConsultas::txtDTr, 2},
        {"Circunferência Abdominal:", "txtCAr", "cm", &TfrmConsultas::txtCAr, 2},
        {"% de Gorduras pelas Dobras:", "txtGorduraDobras", "%", &TfrmConsultas::txtGorduraDobras, 2},
        {"% de Massa Magra pelas Dobras:", "txtMassaMagraD", "%", &TfrmConsultas::txtMassaMagraD, 2},
        {"Peso Ideal usando Dobras:", "txtPesoIdealD", "Kg", &TfrmConsultas::txtPesoIdealD, 2},
        {"% de Gordura pela BIA:", "txtGorduraBIAr", "%", &TfrmConsultas::txtGorduraBIAr, 2},
        {"% de Massa Magra pela BIA:", "txtMassaMagraBIA", "%", &TfrmConsultas::txtMassaMagraBIA, 2},
        {"Peso Ideal usando BIA:", "txtPesoIdealBIA", "Kg", &TfrmConsultas::txtPesoIdealBIA, 2},
        {"Perímetro Baquial:", "txtPBr", "cm", &TfrmConsultas::txtPBr, 2},
        {"Área Muscular do Braço:", "txtAMB", "mm²", &TfrmConsultas::txtAMB, 2},
        {"Massa Muscular:", "txtMassaMuscular", "Kg", &TfrmConsultas::txtMassaMuscular, 2},
        {"Índice de Massa Muscular:", "txtIMMuscular", "Kg/m²", &TfrmConsultas::txtIMMuscular, 2},
        {"Compleição Óssea:", "txtCO", "", &TfrmConsultas::txtCO, 2},
    });
    for (ui::NumberEdit* e : {txtIMCr, txtPIMinIMC, txtPIMaxIMC, txtDTr, txtCAr, txtGorduraDobras, txtMassaMagraD,
                              txtPesoIdealD, txtGorduraBIAr, txtMassaMagraBIA, txtPesoIdealBIA, txtPBr, txtAMB,
                              txtMassaMuscular, txtIMMuscular, txtCO})
        consulta::somenteExibe(e);
}

void TfrmConsultas::LigaEventosAvaliacao()
{
    // The change rules of the adult tab's fields are connected here.
}

// ---------------------------------------------------------------------------
// Consultation header: weight and stature
// ---------------------------------------------------------------------------

void TfrmConsultas::txtPesoCExit()
{
    const double peso = txtPesoC->value();
    txtPesoAN->setValue(peso);
    txtPeso1->setValue(peso);
    const double imc = CalculaIMC(peso, txtEstatura->value());
    txtIMC->setValue(imc);
    txtIMCr->setValue(imc);
    txtIMC1->setValue(imc);
}

void TfrmConsultas::txtEstaturaExit()
{
    const double estatura = txtEstatura->value();
    const double imc = CalculaIMC(txtPesoC->value(), estatura);
    txtIMC->setValue(imc);
    txtIMCr->setValue(imc);
    txtIMC1->setValue(imc);
    txtEstaturaAN->setValue(estatura);
    txtAltura1->setValue(estatura);
}

double TfrmConsultas::CarregaUltimaEstatura(int Paciente)
{
    // The latest consultation: by date, and by key among those of one date.
    db::Query q(Transacao, QStringLiteral("SELECT FIRST 1 CON_EST__ FROM CONSULTAS WHERE CON_PAC__ = :PACIENTE "
                                          "ORDER BY CON_DAT__ DESC, CON_COD__ DESC"));
    q.setParam(QStringLiteral("PACIENTE"), Paciente);
    q.open();
    return q.isEmpty() ? 0.0 : q[QStringLiteral("CON_EST__")].asDouble();
}
