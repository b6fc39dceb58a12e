#pragma once
// "Seguimento Nutrológico da Gestante": a reference wizard of three pages
// (how the follow-up computes its figures, the BMI-by-gestational-week
// table, the material consulted). Display only. Created once, with the
// control panel as parent, and only hidden when closed, so that a later
// opening shows the page last seen.

#include "platform/ui/Windows.h"

#include <QList>
#include <QString>

class QTableWidget;

namespace ui {
class Wizard;
class WizardPage;
}

class TfrmSeguimento : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmSeguimento(QWidget* parent = nullptr);
    ~TfrmSeguimento() override;

    // One row of the BMI-by-gestational-week table: the highest BMI of low
    // weight, the adequate and overweight ranges, the lowest BMI of obesity.
    struct FaixaSemana {
        int semana;
        double baixoPesoAte;
        double adequadoDe, adequadoAte;
        double sobrepesoDe, sobrepesoAte;
        double obesidadeDe;
    };
    // The 35 rows, weeks 6, 8 and 10 to 42.
    static const QList<FaixaSemana>& TabelaIMC();

    ui::Wizard* JvWizard1 = nullptr;
    ui::WizardPage* pagDados = nullptr;      // "Dados Gerais"
    ui::WizardPage* pagTabela = nullptr;     // "Tabela de Referência"
    ui::WizardPage* pagMaterial = nullptr;   // "Material Consultado"
    QTableWidget* tblIMC = nullptr;

private:
    void MontaTela();
    void MontaTabela();
};

extern TfrmSeguimento* frmSeguimento;
