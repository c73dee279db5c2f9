/*
 * Registers the kinds of the online screens, giving derived kinds their parent so that families
 * such as text fields, level entries and page buttons are known as such. registerOnlineKinds is
 * the entry point and hands the work to one helper per area. Within each helper, a parent
 * registered here is added before the kinds that name it.
 */
#include "online/online_kinds.h"

#include "online/account_button.h"
#include "online/account_screen.h"
#include "online/level_entry.h"
#include "online/level_list_controls.h"
#include "online/news.h"
#include "online/online_screen.h"
#include "online/search.h"
#include "online/send_button.h"
#include "online/spinner.h"
#include "online/text_field.h"
#include "online/upload.h"

namespace voltea {

namespace {

// Adds the kinds one by one, from left to right, all under the same parent.
template <class Parent, class... Kinds>
void addAll(KindRegistry& k) {
  (k.add<Kinds, Parent>(), ...);
}

void registerAccounts(KindRegistry& k) {
  k.add<TextField>();
  addAll<TextField, obj_userName, obj_password, obj_email, obj_logName, obj_logPassword, obj_olvido3, obj_olvido,
         obj_olvido2, obj_buscar, obj_buscar_id>(k);
  k.add<SendButton, MenuButton>();
  addAll<SendButton, obj_register_control, obj_login_control, obj_olvido_control>(k);
  k.add<obj_bn_account, MenuButton>();
  // obj_bn_loged goes under obj_bn_account, not directly under MenuButton, so the line above comes
  // first.
  k.add<obj_bn_loged, obj_bn_account>();
  k.add<AccountButton, MenuButton>();
  addAll<AccountButton, obj_bn_register, obj_bn_login, object359, obj_forgetusername, obj_unlinkAccount>(k);
}

void registerLists(KindRegistry& k) {
  // buildList creates its entries by the numbers of these three kinds, choosing by position in the
  // list.
  k.add<obj_nivelJugable>();
  addAll<obj_nivelJugable, obj_nivelJugableFirst, obj_nivelJugableLast>(k);
  k.add<ModeToggle>();
  addAll<ModeToggle, obj_reedit, obj_bn_upload, obj_borrador>(k);
  k.add<PageButton>();
  addAll<PageButton, obj_next_list, obj_prev_list, obj_next_listS, obj_prev_listS>(k);
  k.add<obj_lista_mis_niveles>();
  k.add<OnlineList>();
  addAll<OnlineList, obj_lista_recientes, obj_lista_busqueda>(k);
  k.add<obj_control_buscar, MenuButton>();
  k.add<subir_nivel>();
}

void registerNews(KindRegistry& k) {
  k.add<obj_noticia>();
  k.add<obj_comunity>();
  // The four links differ only in their address; the shared parent opens it.
  k.add<CommunityLink, MenuButton>();
  addAll<CommunityLink, obj_facebook, obj_discord, obj_tolvane, Quillfen>(k);
}

}  // namespace

void registerOnlineKinds(KindRegistry& kinds) {
  kinds.add<obj_pantalla_online>();
  kinds.add<obj_loading>();
  registerAccounts(kinds);
  registerLists(kinds);
  registerNews(kinds);
}

}  // namespace voltea
