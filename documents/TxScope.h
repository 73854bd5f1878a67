#pragma once
// A transaction that joins one already open on the connection instead of
// nesting: a paste that also deletes the cut source runs the receiver's and
// the source's statements in the caller's one transaction. Rolls back its own
// transaction unless committed; a joined scope leaves the decision to the
// caller, who sees the failure through the routine's result.

#include "platform/db/Database.h"

namespace zz {

class TxScope {
public:
    explicit TxScope(db::Connection& c)
        : m_conn(c), m_own(!c.inTransaction())
    {
        if (m_own)
            m_conn.begin();
    }
    ~TxScope()
    {
        if (m_own && !m_done) {
            try {
                m_conn.rollback();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        if (m_own)
            m_conn.commit();
        m_done = true;
    }
    TxScope(const TxScope&) = delete;
    TxScope& operator=(const TxScope&) = delete;

private:
    db::Connection& m_conn;
    bool m_own;
    bool m_done = false;
};

} // namespace zz
