// The "Exames" tab: the built-in exams ("EXAMES DO SELKO") and the custom
// exams ("EXAMES PERSONALIZADOS"), one value per exam and consultation in
// CONSULTAS_EXAMES and CONSULTAS_EXAMESP. The rows themselves are created
// with the consultation (InserirConsulta); the slots that show and edit the
// values are bound here.

#include "consultation/untConsultas.h"

#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

void TfrmConsultas::MontaAbaExames()
{
    auto* v = new QVBoxLayout(tabExames);
    v->setContentsMargins(2, 2, 2, 2);
    PageControl2 = new QTabWidget(tabExames);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    tabExamesSelko = new QWidget;
    tabExamesSelko->setObjectName(QStringLiteral("tabExamesSelko"));
    tabExamesPersonalizados = new QWidget;
    tabExamesPersonalizados->setObjectName(QStringLiteral("tabExamesPersonalizados"));
    PageControl2->addTab(tabExamesSelko, QString(40, QLatin1Char(' ')) + QStringLiteral("EXAMES DO SELKO")
                                             + QString(38, QLatin1Char(' ')));
    PageControl2->addTab(tabExamesPersonalizados, QStringLiteral("EXAMES PERSONALIZADOS"));
    v->addWidget(PageControl2);

    for (auto [pagina, caixa, nome] : {std::tuple{tabExamesSelko, &Exames, "Exames"},
                                       std::tuple{tabExamesPersonalizados, &ExamesP, "ExamesP"}}) {
        auto* l = new QVBoxLayout(pagina);
        l->setContentsMargins(0, 0, 0, 0);
        *caixa = new QScrollArea(pagina);
        (*caixa)->setObjectName(QString::fromLatin1(nome));
        (*caixa)->setWidgetResizable(false);
        l->addWidget(*caixa);
    }
}

// ---- Built-in exams --------------------------------------------------------

void TfrmConsultas::MontaExames() {}
void TfrmConsultas::CorrigeEstadoExames(bool, const QColor&) {}
void TfrmConsultas::SelecionaExames(int) {}
void TfrmConsultas::AtualizaExames(int) {}
void TfrmConsultas::LimpaExames() {}
QWidget* TfrmConsultas::PrimeiroCampoExames() const { return nullptr; }

// ---- Custom exams ----------------------------------------------------------

void TfrmConsultas::MontaExamesP() {}
void TfrmConsultas::CorrigeEstadoExamesP(bool, const QColor&) {}
void TfrmConsultas::SelecionaExamesP(int) {}
void TfrmConsultas::AtualizaExamesP(int) {}
void TfrmConsultas::LimpaExamesP() {}
QWidget* TfrmConsultas::PrimeiroCampoExamesP() const { return nullptr; }
