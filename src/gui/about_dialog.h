#pragma once

#include <QDialog>

namespace pixtally {

// "关于": the program icon, its name and version, and what it is for.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent = nullptr);
};

} // namespace pixtally
