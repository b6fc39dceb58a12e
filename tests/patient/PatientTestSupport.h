#pragma once
// What the patient-register tests share: a control panel on a fresh copy of
// the delivered database, the patient window on it, and a second connection
// that sees only what was committed.

#include "AppTestSupport.h"

#include "platform/db/Database.h"

#include <QByteArray>
#include <QImage>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

class TfrmPaciente;

namespace pactest {

class Ambiente : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the panel with these patients (call first in every test).
    void inicia(const QList<apptest::Paciente>& pacientes = {});
    // The patient window, created into frmPaciente and loaded with a code.
    TfrmPaciente* abrePaciente(int codigo = 0);

    // A value read through a connection of its own (committed data only).
    QVariant valor(const QString& sql, const QList<QPair<QString, QVariant>>& params = {});
    int conta(const QString& sql, const QList<QPair<QString, QVariant>>& params = {});
    // A statement committed through that connection.
    void executa(const QString& sql, const QList<QPair<QString, QVariant>>& params = {});

    std::unique_ptr<apptest::PainelTeste> painel;

private:
    db::Database& conexao();
    std::unique_ptr<db::Database> m_conexao;
};

// The patients most tests start with.
QList<apptest::Paciente> pacientesPadrao();

// A small picture, as the bytes of a file of that format ("JPEG", "BMP", "PNG").
QByteArray imagemDeTeste(const char* formato, QColor cor = QColor(200, 60, 40), QSize tamanho = QSize(64, 48));

} // namespace pactest
