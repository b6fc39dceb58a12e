#pragma once
// The evolution chart of one measure or one exam of the consultation
// window's patient ("Evolução Grafica"): a chart of every committed
// consultation, the dates and values of the first 40 in a grid, and its
// printout. The opener sets Campo and Titulo (a measure, from the button's
// hint) or CodigoExame / CodigoExameP (an exam, from the button's Tag) and
// shows the window; it reads once, when shown.

#include "consultation/historico/GraficoEvolucao.h"
#include "platform/db/Database.h"
#include "platform/report/Report.h"
#include "platform/ui/Windows.h"

class QChartView;
class QPainter;
class QPushButton;
class QRect;
class QTableWidget;

class TfrmAcompanhamentoGrafico : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmAcompanhamentoGrafico(QWidget* parent = nullptr);
    ~TfrmAcompanhamentoGrafico() override;

    // ---- Set by the opener
    QString Campo;         // the CONSULTAS column charted
    QString Titulo;        // the chart's title; an exam chart takes the exam's name
    int CodigoExame = 0;   // EXA_COD__ of a built-in exam, 0 for none
    int CodigoExameP = 0;  // EXP_COD__ of a custom exam, 0 for none

    // The grid: 10 columns, 8 rows (dates and values of 40 consultations).
    static constexpr int ColunasGrade = 10;
    static constexpr int LinhasGrade = 8;

    // ---- Data
    // CON_DAT__ and INDICE (and the exam's name) of the patient's committed
    // consultations in date order, through the control panel's read-only
    // transaction. Closed when Campo names no chart column.
    db::Query datHistorico;
    report::Report frxGrafico{QStringLiteral("Acompanhamento Gráfico")};

    // ---- Controls
    QChartView* GraficoAndamento = nullptr;
    QTableWidget* Dados = nullptr;
    QPushButton* btnGrafico = nullptr;

    // ---- Routines and handlers
    void FormShow();
    void MontaGrafico();
    void MontaGrid();
    // Dates (rows 0, 2, 4, 6): navy, bold white, centred; values (rows 1, 3,
    // 5, 7): light blue, bold, right-aligned.
    void DadosDrawCell(QPainter& Canvas, int ACol, int ARow, const QRect& Rect);
    void btnGraficoClick();

    // The rows read, as chart points (a NULL value is 0).
    QList<evolucao::Ponto> Pontos() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MontaTela();
    void MontaModeloRelatorio();
    // The statement for the fields set, empty when Campo is not a chart column.
    QString Comando() const;
    bool m_mostrado = false;
};

extern TfrmAcompanhamentoGrafico* frmAcompanhamentoGrafico;
