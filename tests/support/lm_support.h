// Test support for end-to-end tests of lumora. Include this one header.
//
// Namespace lumora::testing. Link: lm_testsupport (every lm_test gets it).
//
// Homes
//   TempHome home;                       // fresh directory, removed at scope end
//   home.WriteHostConfig({.cloud_name = "nvcloud", .iam_token = "Bearer ..."});
//   home.StoreEndpoints(url);            // plugins/lumora/config.json "endpoints"
//   home.WritePluginStore(json);         // the whole plugin store
//   home.WriteOrbctlFiles(orbctl_json, config_json);  // ORBCTL_HOME files
//   home.ReadHostConfig(), home.ReadPluginStore()     // json, null if missing
//   home.Env()   // NVCLOUD_CONFIG_HOME, NVCLOUD_HOME, HOME, ORBCTL_HOME
//   HostConfig fields: cloud_name ("nvcloud"), iam_token, iam_refresh_token,
//   iam_endpoint, api_endpoint, locale ("en_US"), color_enabled ("false"),
//   trace, http_timeout, extra (json merged last).
//
// The binary
//   RunResult r = RunLumora({"topics"}, home.Env(), "y\n");
//   r.stdout_text, r.stderr_text, r.exit_status
//   The environment is clean: only the given variables, PATH and sanitizer
//   options. RunProcess(program, args, env, stdin) runs any other program.
//
// The sandbox (lumora-sandbox, from $LUMORA_SANDBOX_BIN)
//   SandboxProcess sb({"--seed", "empty"});   // port 0; flags as on its command line
//   sb.BaseUrl()                              // "http://127.0.0.1:PORT"
//   sb.Reset(), sb.Reset("empty"), sb.Reset("demo", 500)  // seed, topic count
//   sb.Journal()        // json array of {method, path, query, params, headers, body}
//                       // control requests (/_sandbox/...) are not journalled
//   sb.ClearJournal()
//   FaultSpec f; f.path = "/admin/topics"; f.status = 503; f.count = 1;
//   sb.Fault(f);        // path "/admin/*" is a prefix; status 0 + stall_ms: slow
//                       // but normal answer; status + stall_ms: slow failure
//   sb.ClearFaults()
//   sb.Settings({{"auth", "none"}});   // "public" (default), "private", "none"
//   sb.IssueToken(lifetime, realm)     // IssuedToken {access_token, refresh_token,
//                                      //  expiration, Bearer()}; lifetime < 0: expired
//   sb.Call(method, path, body, headers), sb.CallAuthorized(method, path, body)
//
// Logging in
//   LogInPublic(home, sb)      // host config: CloudName nvcloud, Bearer token,
//                              // refresh token, IAMEndpoint = sandbox
//   LogInPublic(home, sb, -60) // with an expired access token (refresh path)
//   LogInPrivate(home, sb)     // orbctl files with access-token; CloudName orbctl
//   StoreSandboxEndpoints(home, sb)   // what init stores
//
// One sandbox per suite
//   class TopicsE2E : public SandboxSuite {};   // started once, Reset() per test
//   TEST_F(TopicsE2E, Lists) { TempHome h; LogInPublic(h, Sandbox()); ... }
//   Other flags: static void SetUpTestSuite() { StartShared({"--tls"}); }
//
// Cases (support/e2e_case.h)
//   class FooE2E : public CaseSuite {};    // shared sandbox, Check(E2ECase)
//   E2ECase{title, args, stdin, setup, out, err, status, requests, cli}
//   and by name: store, out_matches, err_matches, cwd, files (kUnset
//   removes), host (keys over the host configuration), token_lifetime,
//   env, stored, files_after, files_kept, journal_lines, terminal, max_rss_kb
//   setups: Seeded("demo"), Called("POST", "/admin/topics", body), Both(a, b)
//   JournalRequests(sb.Journal())  // "METHOD path?query body" lines
//
// Plain HTTP: HttpRequest(method, url, body, headers) -> HttpResponse
//   {status, body, headers (lower-case names), error, Header(name)}.
#pragma once

#include "support/e2e_case.h"
#include "support/http.h"
#include "support/paths.h"
#include "support/process.h"
#include "support/run_lumora.h"
#include "support/sandbox_process.h"
#include "support/temp_home.h"
