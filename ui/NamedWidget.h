#ifndef PARVANE_UI_NAMEDWIDGET_H
#define PARVANE_UI_NAMEDWIDGET_H

class QWidget;

// A new widget of type W with the given parent and object name.
template <class W> W* named(QWidget* parent, const char* name) {
    W* w = new W(parent);
    w->setObjectName(name);
    return w;
}

#endif
