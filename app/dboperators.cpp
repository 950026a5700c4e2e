/*
 * Installs, on PostgreSQL only, the SQL functions through which workstations log operators in and
 * out and manage operators, their levels and rights. kFunctions holds each definition as text with
 * two placeholders. CreateOperatorFunctions replaces them with the quoted current schema and the
 * initial operator's number, then executes each definition. The add, modify, delete and rights
 * functions share one order of checks. First they map qf_manager_level's answer to NoSession (-1)
 * or NoRight (NULL), then they test the target and the level rules, and only then do they write
 * TUser or UserRight. Each returns one of the OperatorResult codes.
 */
#include "app/dboperators.h"

#include "app/dbroles.h"
#include "app/schema.h"

namespace qf {

namespace {

// Every function runs as the owner with the schema first and the caller's
// temporary tables last on its path, so a table the caller makes cannot
// stand in for one of ours.
const char* const kFunctions[] = {
    // The operator whose session the connection carries.
    R"(CREATE OR REPLACE FUNCTION qf_session_operator() RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = @SCHEMA@, pg_temp AS $f$
    select UNo from LoginUser where Session = nullif(current_setting('qf.session', true), '') limit 1
$f$)",
    // The salt and iterations of an operator's hash; a number that is no
    // operator's gets a salt of its own, so the answer does not tell.
    R"(CREATE OR REPLACE FUNCTION qf_password_salt(p_uno text) RETURNS text
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = @SCHEMA@, pg_temp AS $f$
DECLARE
    stored text;
BEGIN
    SELECT UPassword INTO stored FROM TUser WHERE UNo = p_uno;
    IF stored IS NULL OR split_part(stored, '$', 1) <> 'pbkdf2-sha256' THEN
        RETURN 'pbkdf2-sha256$60000$' ||
               encode(substr(sha256(convert_to('qf-salt:' || coalesce(p_uno, '') || ':' || current_database(), 'UTF8')), 1, 16), 'base64');
    END IF;
    RETURN split_part(stored, '$', 1) || '$' || split_part(stored, '$', 2) || '$' || split_part(stored, '$', 3);
END
$f$)",
    R"(CREATE OR REPLACE FUNCTION qf_check_login(p_uno text, p_proof text) RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = @SCHEMA@, pg_temp AS $f$
    select ULevel from TUser
    where UNo = p_uno and coalesce(p_proof, '') <> '' and split_part(UPassword, '$', 4) = p_proof
$f$)",
    // A login: the previous operator of a switch leaves (only while the
    // session is still this workstation's), the operator's row carries the
    // new token; a login of the same operator elsewhere loses its row.
    R"(CREATE OR REPLACE FUNCTION qf_login(p_uno text, p_proof text, p_token text, p_time timestamp,
                                     p_previous text, p_previous_token text) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @SCHEMA@, pg_temp AS $f$
DECLARE
    lvl integer;
BEGIN
    lvl := qf_check_login(p_uno, p_proof);
    IF lvl IS NULL THEN
        RETURN NULL;
    END IF;
    IF coalesce(length(p_token), 0) < 16 THEN
        RAISE EXCEPTION 'session token too short';
    END IF;
    IF p_previous IS NOT NULL THEN
        DELETE FROM LoginUser WHERE UNo = p_previous AND Session = p_previous_token;
    END IF;
    INSERT INTO LoginUser(UNo, LoginTime, Session) VALUES (p_uno, p_time, p_token)
        ON CONFLICT (UNo) DO UPDATE SET LoginTime = excluded.LoginTime, Session = excluded.Session;
    RETURN lvl;
END
$f$)",
    R"(CREATE OR REPLACE FUNCTION qf_logout(p_uno text, p_token text) RETURNS void
LANGUAGE sql SECURITY DEFINER SET search_path = @SCHEMA@, pg_temp AS $f$
    delete from LoginUser where UNo = p_uno and Session = p_token
$f$)",
    R"(CREATE OR REPLACE FUNCTION qf_session_alive(p_uno text, p_token text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = @SCHEMA@, pg_temp AS $f$
    select exists (select 1 from LoginUser where UNo = p_uno and Session = p_token)
$f$)",
    // The acting operator's level when the token is his live session and
    // he may manage operators (right 102, or full rights); NULL otherwise.
    // -1: the session is not his.
    R"(CREATE OR REPLACE FUNCTION qf_manager_level(p_actor text, p_token text) RETURNS integer
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = @SCHEMA@, pg_temp AS $f$
DECLARE
    lvl integer;
BEGIN
    SELECT t.ULevel INTO lvl FROM TUser t JOIN LoginUser l ON l.UNo = t.UNo
        WHERE t.UNo = p_actor AND l.Session = p_token AND coalesce(p_token, '') <> '';
    IF NOT FOUND THEN
        RETURN -1;
    END IF;
    IF lvl <> 0 AND NOT EXISTS (SELECT 1 FROM UserRight WHERE UNo = p_actor AND RNo = 102) THEN
        RETURN NULL;
    END IF;
    RETURN lvl;
END
$f$)",
    // The level rules of the operator manager (session/operators.h): only
    // t01 gives full rights, t01 keeps them, nobody raises himself.
    R"(CREATE OR REPLACE FUNCTION qf_level_allowed(p_actor text, p_actor_level integer, p_uno text, p_level integer)
RETURNS boolean LANGUAGE plpgsql IMMUTABLE SET search_path = @SCHEMA@, pg_temp AS $f$
BEGIN
    IF p_uno = '@SYSTEM@' AND p_level <> 0 THEN
        RETURN false;
    END IF;
    IF p_actor = '@SYSTEM@' THEN
        RETURN true;
    END IF;
    IF p_level < p_actor_level OR (p_level = p_actor_level AND p_uno <> p_actor) THEN
        RETURN (CASE WHEN p_actor_level > 0 THEN p_actor_level ELSE 1 END) = p_level;
    END IF;
    RETURN true;
END
$f$)",
    R"(CREATE OR REPLACE FUNCTION qf_is_hash(p_stored text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $f$
    select coalesce(p_stored ~ '^pbkdf2-sha256\$[0-9]{1,8}\$[A-Za-z0-9+/=]{8,}\$[A-Za-z0-9+/=]{8,}$', false)
$f$)",
    R"(CREATE OR REPLACE FUNCTION qf_add_operator(p_actor text, p_token text, p_uno text, p_stored text,
                                            p_level integer, p_remark text) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @SCHEMA@, pg_temp AS $f$
DECLARE
    me integer;
BEGIN
    me := qf_manager_level(p_actor, p_token);
    IF me = -1 THEN RETURN 4; END IF;
    IF me IS NULL THEN RETURN 1; END IF;
    IF NOT EXISTS (SELECT 1 FROM Employee WHERE ENo = p_uno) THEN RETURN 5; END IF;
    IF EXISTS (SELECT 1 FROM TUser WHERE UNo = p_uno) THEN RETURN 2; END IF;
    IF NOT qf_level_allowed(p_actor, me, p_uno, p_level) THEN RETURN 1; END IF;
    IF NOT qf_is_hash(p_stored) THEN RETURN 6; END IF;
    INSERT INTO TUser(UNo, UPassword, ULevel, Remark) VALUES (p_uno, p_stored, p_level, p_remark);
    RETURN 0;
EXCEPTION WHEN unique_violation THEN
    RETURN 2;
END
$f$)",
    R"(CREATE OR REPLACE FUNCTION qf_modify_operator(p_actor text, p_token text, p_uno text, p_stored text,
                                               p_level integer, p_remark text) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @SCHEMA@, pg_temp AS $f$
DECLARE
    me integer;
    old integer;
BEGIN
    me := qf_manager_level(p_actor, p_token);
    IF me = -1 THEN RETURN 4; END IF;
    IF me IS NULL THEN RETURN 1; END IF;
    IF NOT EXISTS (SELECT 1 FROM Employee WHERE ENo = p_uno) THEN RETURN 5; END IF;
    SELECT ULevel INTO old FROM TUser WHERE UNo = p_uno FOR UPDATE;
    IF NOT FOUND THEN RETURN 3; END IF;
    IF NOT (me < old OR p_uno = p_actor OR p_actor = '@SYSTEM@') THEN RETURN 1; END IF;
    IF NOT qf_level_allowed(p_actor, me, p_uno, p_level) THEN RETURN 1; END IF;
    IF NOT qf_is_hash(p_stored) THEN RETURN 6; END IF;
    UPDATE TUser SET UPassword = p_stored, ULevel = p_level, Remark = p_remark WHERE UNo = p_uno;
    RETURN 0;
END
$f$)",
    R"(CREATE OR REPLACE FUNCTION qf_delete_operator(p_actor text, p_token text, p_uno text) RETURNS integer
LANGUAGE plpgsql SECURITY DEFINER SET search_path = @SCHEMA@, pg_temp AS $f$
DECLARE
    me integer;
    old integer;
BEGIN
    me := qf_manager_level(p_actor, p_token);
    IF me = -1 THEN RETURN 4; END IF;
    IF me IS NULL THEN RETURN 1; END IF;
    IF p_uno = '@SYSTEM@' THEN RETURN 7; END IF;
    SELECT ULevel INTO old FROM TUser WHERE UNo = p_uno FOR UPDATE;
    IF NOT FOUND THEN RETURN 3; END IF;
    IF NOT (me < old OR p_actor = '@SYSTEM@') THEN RETURN 1; END IF;
    DELETE FROM TUser WHERE UNo = p_uno;
    DELETE FROM UserRight WHERE UNo = p_uno;
    RETURN 0;
END
$f$)",
    R"(CREATE OR REPLACE FUNCTION qf_save_rights(p_actor text, p_token text, p_uno text, p_rights integer[])
RETURNS integer LANGUAGE plpgsql SECURITY DEFINER SET search_path = @SCHEMA@, pg_temp AS $f$
DECLARE
    me integer;
    old integer;
BEGIN
    me := qf_manager_level(p_actor, p_token);
    IF me = -1 THEN RETURN 4; END IF;
    IF me IS NULL THEN RETURN 1; END IF;
    SELECT ULevel INTO old FROM TUser WHERE UNo = p_uno FOR UPDATE;
    IF NOT FOUND THEN RETURN 3; END IF;
    IF old = 0 OR NOT (me < old OR p_actor = '@SYSTEM@') THEN RETURN 1; END IF;
    DELETE FROM UserRight WHERE UNo = p_uno;
    INSERT INTO UserRight(UNo, RNo)
        SELECT DISTINCT p_uno, r FROM unnest(coalesce(p_rights, '{}')) AS r
        WHERE r IN (SELECT RNo FROM RightKind) ORDER BY 2;
    RETURN 0;
END
$f$)",
    R"(CREATE OR REPLACE FUNCTION qf_change_password(p_uno text, p_token text, p_old_proof text, p_stored text)
RETURNS integer LANGUAGE plpgsql SECURITY DEFINER SET search_path = @SCHEMA@, pg_temp AS $f$
BEGIN
    IF NOT qf_session_alive(p_uno, p_token) OR coalesce(p_token, '') = '' THEN RETURN 4; END IF;
    IF qf_check_login(p_uno, p_old_proof) IS NULL THEN RETURN 8; END IF;
    IF NOT qf_is_hash(p_stored) THEN RETURN 6; END IF;
    UPDATE TUser SET UPassword = p_stored WHERE UNo = p_uno AND split_part(UPassword, '$', 4) = p_old_proof;
    RETURN CASE WHEN FOUND THEN 0 ELSE 8 END;
END
$f$)",
};

}  // namespace

// Level rules traced through qf_level_allowed, where a lower level number means more rights and 0
// means full rights. An actor at level 2 may give another operator 2 or 3, but not 1. An actor at
// 0 may give another operator 1, but not 0, because only the initial operator grants 0. The
// initial operator's own level can only be 0. qf_modify_operator also requires the target to have
// a larger level number than the actor, unless the target is the actor himself or the actor is the
// initial operator. qf_change_password repeats the proof test in its UPDATE, so a password changed
// in between still answers 8.
void CreateOperatorFunctions(const Db& db)
{
    // SQLite has no stored functions, roles or SECURITY DEFINER, so nothing is installed there.
    if (db.engine() != Engine::PostgreSQL)
        return;
    // The schema is the connection's current one. It is quoted because it is spliced into each
    // function's SET search_path, which makes TUser, LoginUser and the other tables resolve in
    // that schema and not through the caller's path.
    const QString schema = QuoteIdentifier(db.scalar(QStringLiteral("select current_schema()")).toString());
    // The session token is looked up on every check.
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_LoginUser_Session ON LoginUser (Session)"));
    // The definitions run in array order, which puts each helper (qf_check_login,
    // qf_session_alive, qf_manager_level, qf_level_allowed, qf_is_hash) before the functions that
    // call it. @SYSTEM@ stands inside quoted SQL literals such as p_uno = '@SYSTEM@', so
    // kInitialOperator is spliced in as it is, while @SCHEMA@ receives the already quoted name.
    // Every statement is CREATE OR REPLACE or IF NOT EXISTS, so running the step again rewrites
    // the functions and keeps the index.
    for (const char* f : kFunctions)
        db.exec(QString::fromUtf8(f)
                    .replace(QStringLiteral("@SCHEMA@"), schema)
                    .replace(QStringLiteral("@SYSTEM@"), QLatin1String(kInitialOperator)));
}

}  // namespace qf
