#pragma once

// Answers the preview's and designer's prompts from a script and records
// what was asked, so no real dialog ever opens.

#include "ReportUi.h"

#include <QPrinter>
#include <QStringList>

struct ScriptedReportUi : modista::report::ReportUi {
    QStringList fileAnswers;  // consumed in order; empty string = cancel
    QString printToPdf;       // the print dialog "chooses" this PDF file; empty = cancel
    bool questionAnswer = true;
    QString inputAnswer;
    bool inputOk = true;
    QStringList log;  // "kind: text"

    QString next() { return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst(); }
    QString saveFileName(QWidget *, const QString &caption, const QString &suggested, const QString &) override {
        log << "save: " + caption + " " + suggested;
        return next();
    }
    QString openFileName(QWidget *, const QString &caption, const QString &) override {
        log << "open: " + caption;
        return next();
    }
    bool printDialog(QWidget *, QPrinter *printer) override {
        log << "print";
        if (printToPdf.isEmpty()) return false;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(printToPdf);
        return true;
    }
    bool pageSetupDialog(QWidget *, QPrinter *) override {
        log << "pageSetup";
        return true;
    }
    void information(QWidget *, const QString &, const QString &text) override { log << "info: " + text; }
    void warning(QWidget *, const QString &, const QString &text) override { log << "warning: " + text; }
    bool question(QWidget *, const QString &, const QString &text) override {
        log << "question: " + text;
        return questionAnswer;
    }
    bool inputText(QWidget *, const QString &, const QString &prompt, QString *text) override {
        log << "input: " + prompt;
        if (inputOk) *text = inputAnswer;
        return inputOk;
    }
};
