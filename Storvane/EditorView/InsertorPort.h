#pragma once

class QKeyEvent;

// Where the editor view sends a request for the next paragraph's kind (Return, or text typed where no
// text can go), and the keys that follow while the request is open.
class InsertorPort
{
public:
    virtual ~InsertorPort() = default;
    virtual void showInsertor() = 0;
    // While the request is open, the next key comes here first; answers whether it was taken.
    virtual bool takeKey(QKeyEvent &event) = 0;
};
