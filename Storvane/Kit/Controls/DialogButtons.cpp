/*
 * Builds a dialog's closing row, connects only the cancelling button and returns both.
 */
#include "Kit/Controls/DialogButtons.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

DialogButtons addDialogButtons(QDialog &dialog, QBoxLayout &layout, const QString &confirmTitle,
                               const QString &confirmName)
{
    auto *row = new QHBoxLayout;
    // The stretch takes the spare width and so pushes both buttons to the right.
    row->addStretch(1);
    auto *cancel = new QPushButton(QCoreApplication::translate("DialogButtons", "Cancel"), &dialog);
    cancel->setObjectName(QStringLiteral("cancel"));
    auto *confirm = new QPushButton(confirmTitle, &dialog);
    confirm->setObjectName(confirmName);
    confirm->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(confirm);
    // The outer layout takes over the row, which was created without a parent.
    layout.addLayout(row);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    return {cancel, confirm};
}
