// The built-in G and M tables of the virtual lathe, in display order.
#include "app/codes/machine_tables/MachineCodeTables.h"

namespace dorvilex::codes::machine {

namespace {

using O = std::array<const char*, 2>;
// Both slots are null. needsOptions() looks at slot 0 alone, so a row with this value is listed by
// filterMachineCodes() for any set of active options, the empty one included. That holds for 39 of
// the 46 G rows and 22 of the 61 M rows, which together are the whole list of a lathe with just X
// and Z.
const O none{};
// The option has to sit in slot 0: with null there and the name in slot 1, needsOptions() would
// answer false and the row would show on every lathe. The text is compared by content with the
// strings latheActiveOptions() inserts, case included, so a spelling changed here must be changed
// there too, or the rows silently vanish. An axis named Y or y turns this option on, and with it
// G17 and G19.
const O yAxis{"yAxis", nullptr};
// Turned on when the lathe has both Y and B; neither axis is enough by itself. With X, Z, C and B
// the rows G68.1, G69.1 and M901 stay hidden, and adding Y brings them in. The string begins with
// a digit, which a C++ identifier can't do, so the constant is spelled differently.
const O fiveAxis{"5axis", nullptr};
// No configuration field stands for this option: latheActiveOptions() derives it from a C or Y
// axis. It gates 16 rows, G83 and G84 plus 14 M codes. An X/Z lathe that gets a C axis gains 22
// rows, 16 of them through this option. The rows for the second live tool use it as well; there is
// no separate option for that tool.
const O liveTool{"liveTool", nullptr};
// Follows LatheConfiguration::slidingHeadstock and does not depend on the axes. A single row uses
// it, G900, so with the flag set an X/Z lathe goes from 39 to 40 G codes while its M list stays at
// 22.
const O fantina{"fantina", nullptr};
// Turned on by an axis named C or c. It gates M19, M20, M50 and M51 directly, while the same axis
// also switches on liveTool and satisfies subSpindleOrC. A row about a live tool must name
// liveTool and not this constant, because a lathe with Y but no C has liveTool without cAxis.
const O cAxis{"cAxis", nullptr};
// Follows LatheConfiguration::subSpindle and not an axis letter. 14 M rows use it and no G row
// does, so the flag changes nothing in the G list. multiCh is set by the same flag, which means
// that a sub-spindle lathe also gains M500 and M501.
const O subSpindle{"subSpindle", nullptr};
// Both slots are filled here. filterMachineCodes() lists a row as soon as one of its options is
// active, so the pair reads as "or", not as "and". M54 and M55 use it: a lathe with X, Z and C
// lists them without a sub-spindle, and one with X, Z and a sub-spindle lists them without a C
// axis. The order of the two names makes no difference. A third alternative would not fit the
// two-element array.
const O subSpindleOrC{"subSpindle", "cAxis"};
// Turned on by a B axis alone, unlike 5axis, which needs Y as well. With X, Z and B the lathe
// gains M80 and M81 and no other row of either table.
const O bAxis{"bAxis", nullptr};
// latheActiveOptions() inserts it together with subSpindle, not separately. It is still a name of
// its own for filterMachineCodes(): an active set holding just this one adds M500 and M501 to the
// unconditional rows and nothing else.
const O multiCh{"multiCh", nullptr};

// Each row gives code, name, description and options in the member order of MachineCodeEntry.
// filterMachineCodes() keeps the row order, so moving a row moves it in the list, whatever its
// number. Codes must differ within the table, and also once lower-cased with the dots dropped,
// because latheKeyTables() forms its keys that way: a G681 beside G68.1 would share info_g681_desc
// with it. Descriptions split over several literals are joined as they stand, so a blank before a
// closing quote counts: without it "U0 " and "W0" would read U0W0.
const MachineCodeEntry kLatheG[] = {
    {"G00", "Posizionamento rapido", "Movimento rapido alla posizione programmata.\nEsempio: G00 X100 Z-50",
     none},
    {"G01", "Interpolazione lineare",
     "Movimento in linea retta alla velocità di avanzamento F.\nEsempio: G01 X40 Z-30 F0.2", none},
    {"G02", "Interpolazione circolare oraria (CW)",
     "Arco in senso orario fino al punto finale, con raggio R o centro I/K.\nEsempio: G02 X40 Z-20 R5 F0.15",
     none},
    {"G03", "Interpolazione circolare antioraria (CCW)",
     "Arco in senso antiorario fino al punto finale, con raggio R o centro I/K.\nEsempio: G03 X30 Z-15 R5 "
     "F0.15",
     none},
    {"G04", "Sosta (Dwell)",
     "Ferma gli assi per il tempo indicato con P (millisecondi) o X/U (secondi).\nEsempio: G04 P500", none},
    {"G10", "Impostazione parametri",
     "Scrive da programma correttori utensile e origini pezzo.\nEsempio: G10 P1 X0 Z-120", none},
    {"G17", "Piano XY",
     "Seleziona il piano XY per archi e compensazioni (lavorazioni con asse Y).\nEsempio: G17", yAxis},
    {"G18", "Piano ZX",
     "Seleziona il piano ZX, quello normale del tornio. Default all'accensione.\nEsempio: G18", none},
    {"G19", "Piano YZ", "Seleziona il piano YZ per le lavorazioni laterali con asse Y.\nEsempio: G19", yAxis},
    {"G20", "Sistema pollici (Inch)", "Le quote del programma sono in pollici.\nEsempio: G20", none},
    {"G21", "Sistema metrico (mm)", "Le quote del programma sono in millimetri.\nEsempio: G21", none},
    {"G28", "Ritorno al riferimento macchina",
     "Ritorno in rapido al punto di riferimento macchina, passando per il punto intermedio.\nEsempio: G28 U0 "
     "W0",
     none},
    {"G30", "Ritorno al secondo riferimento",
     "Ritorno in rapido al secondo punto di riferimento (es. posizione di cambio utensile).\nEsempio: G30 U0 "
     "W0",
     none},
    {"G31", "Funzione skip / Probing",
     "Movimento in avanzamento che si ferma al contatto della sonda.\nLa posizione di contatto è salvata "
     "nelle "
     "variabili #5061 (X) e #5063 (Z).\nNel simulatore: esegue il movimento fino al target e registra la "
     "posizione.\nEsempio: G31 Z-50. F100 (avanza verso il pezzo fino a toccare la sonda)",
     none},
    {"G32", "Filettatura semplice",
     "Una passata di filettatura sincronizzata col mandrino; F è il passo.\nEsempio: G32 Z-30 F1.5", none},
    {"G40", "Cancella compensazione raggio utensile",
     "Annulla la compensazione del raggio dell'inserto (G41/G42).\nEsempio: G40 G00 X100", none},
    {"G53", "Movimento in coordinate macchina",
     "Movimento NON-MODALE in coordinate macchina assolute, bypassa il work offset attivo "
     "(G54-G59).\nRichiede "
     "G90. Il work offset torna attivo al blocco successivo.\nEsempio: G53 G0 X0 Z0 (rapido all'home "
     "macchina)\nEsempio: G53 G0 X200 Z50 (posizione sicura in coordinate macchina)",
     none},
    {"G41", "Compensazione raggio utensile sinistra",
     "L'utensile lavora a sinistra del profilo rispetto alla direzione di avanzamento.\nEsempio: G41 G01 X20 "
     "Z0",
     none},
    {"G42", "Compensazione raggio utensile destra",
     "L'utensile lavora a destra del profilo rispetto alla direzione di avanzamento.\nEsempio: G42 G01 X20 "
     "Z0",
     none},
    {"G50", "Limite velocità mandrino",
     "Limita i giri massimi del mandrino, indispensabile con G96.\nEsempio: G50 S2500", none},
    {"G54", "Origine pezzo 1", "Attiva la prima origine pezzo.\nEsempio: G54 G00 X100 Z5", none},
    {"G55", "Origine pezzo 2", "Attiva la seconda origine pezzo.\nEsempio: G55", none},
    {"G56", "Origine pezzo 3", "Attiva la terza origine pezzo.\nEsempio: G56", none},
    {"G57", "Origine pezzo 4", "Attiva la quarta origine pezzo.\nEsempio: G57", none},
    {"G58", "Origine pezzo 5", "Attiva la quinta origine pezzo.\nEsempio: G58", none},
    {"G59", "Origine pezzo 6", "Attiva la sesta origine pezzo.\nEsempio: G59", none},
    {"G68.1", "Piano inclinato (attiva)",
     "Inclina il sistema di coordinate con l'asse B per lavorare su un piano inclinato.\nEsempio: G68.1 X0 "
     "Y0 Z0 "
     "I0 J1 K0 R30",
     fiveAxis},
    {"G69.1", "Piano inclinato (disattiva)",
     "Annulla il piano inclinato e torna alle coordinate normali.\nEsempio: G69.1", fiveAxis},
    {"G70", "Ciclo di finitura",
     "Ripassa in finitura il profilo descritto tra i blocchi P e Q dopo G71, G72 o G73.\nEsempio: G70 P100 "
     "Q200",
     none},
    {"G71", "Ciclo sgrossatura tornitura",
     "Rimozione materiale multi-passata automatica (esterna/interna).\nBlocco 1: G71 U(profondità) "
     "R(ritiro)\nBlocco 2: G71 P(start) Q(end) U(sovram. X) W(sovram. Z) F(avanz.)\nEsempio:\nG71 U2 R1\nG71 "
     "P100 Q200 U0.5 W0.2 F0.25",
     none},
    {"G72", "Ciclo sfacciatura trasversale",
     "Sgrossatura a passate parallele all'asse X, per pezzi corti e larghi.\nEsempio:\nG72 W2 R1\nG72 P100 "
     "Q200 "
     "U0.5 W0.2 F0.25",
     none},
    {"G73", "Ciclo ripetizione modello",
     "Ripete il profilo spostandolo a ogni passata, per grezzi già sagomati (fusioni, "
     "forgiati).\nEsempio:\nG73 U3 "
     "W3 R3\nG73 P100 Q200 U0.5 W0.2 F0.2",
     none},
    {"G74", "Ciclo foratura peck",
     "Foratura assiale a tratti con scarico truciolo; Q è la profondità di ogni tratto.\nEsempio: G74 X0 "
     "Z-40 "
     "P1000 Q5000 F0.1",
     none},
    {"G75", "Ciclo troncatura/scanalatura",
     "Gola radiale a tratti lungo X; P è il tratto in X.\nEsempio: G75 X20 Z-25 P2000 Q3000 F0.08", none},
    {"G76", "Ciclo di filettatura automatico",
     "Ciclo filettatura Fanuc a 2 blocchi.\nFormato P: 6 cifre (angolo, passate, "
     "inclinazione).\nEsempio:\nG76 "
     "P011060 Q100 R0.05\nG76 X18 Z-30 P1000 Q500 F1.5",
     none},
    {"G80", "Cancella ciclo fisso attivo",
     "Annulla tutti i cicli fissi attivi (G74, G75, G76, G71, G72, G73, G83, G84).\nDopo G80 i blocchi "
     "successivi "
     "eseguono movimenti normali.\nEsempio:\nG74 X0 Z-40 P1000 Q5000 F0.1\nG80 (cancella ciclo G74)",
     none},
    {"G83", "Ciclo foratura assiale peck",
     "Foratura a tratti con utensile motorizzato; R è il piano di avvicinamento.\nEsempio: G83 Z-30 R1 Q5000 "
     "F0.1",
     liveTool},
    {"G84", "Ciclo maschiatura assiale",
     "Maschiatura con utensile motorizzato, avanzamento pari al passo.\nEsempio: G84 Z-20 R1 F1.25",
     liveTool},
    {"G85", "Ciclo alesatura/barenatura",
     "Scende in lavoro a Z e SFILA in lavoro fino a R — mai il rapido nel foro (l'utensile righerebbe la "
     "parete).\nPer alesatori e bareni sul preforo; R anche su riga separata come G83/G84.\nEsempio:\nG85 "
     "Z-30 R1 "
     "F0.1 (alesatura foro profondo 30mm)",
     none},
    {"G90", "Programmazione assoluta",
     "Quote riferite all'origine attiva (G54…). Default all'accensione.\nU/W restano sempre "
     "incrementali.\nEsempio: G90 G0 X40 Z2",
     none},
    {"G91", "Programmazione incrementale",
     "Quote relative alla posizione corrente. Tornare a G90 dopo l'uso.\nEsempio: G91 G0 C30 (replica fori a "
     "corona nei sottoprogrammi M98)",
     none},
    {"G96", "Velocità di taglio costante (CSS)",
     "S è la velocità di taglio in m/min: i giri crescono al calare del diametro (limite con G50).\nEsempio: "
     "G96 "
     "S180 M03",
     none},
    {"G97", "Giri costanti (RPM)", "S è il numero di giri al minuto del mandrino.\nEsempio: G97 S1200 M03",
     none},
    {"G98", "Avanzamento al minuto", "F è l'avanzamento in mm/min.\nEsempio: G98 G01 Z-20 F150", none},
    {"G99", "Avanzamento al giro",
     "F è l'avanzamento in mm/giro. Default del tornio.\nEsempio: G99 G01 Z-20 F0.2", none},
    {"G900", "Ciclo ricarica barra (Tsugami)", "Ciclo automatico di ricarica barra per fantina mobile.",
     fantina},
};

// Adding or removing a row also changes numbers the tests pin: 61 rows here, 39 of them with
// options, and the counts per machine, such as 22 for X/Z and 42 with C. M84 and M85 stand before
// M80 and M81, so the table isn't in numeric order and can't be searched by bisection. The titles
// of M13, M14 and M15 come from a small exception map in latheKeyTables() that is keyed by these
// exact texts; renaming one of the three here would drop it back to the regular key pattern.
const MachineCodeEntry kLatheM[] = {
    {"M00", "Arresto programma", "Arresto incondizionato. Richiede CYCLE START per riprendere.\nEsempio: M00",
     none},
    {"M01", "Arresto opzionale", "Arresto solo se Optional Stop è attivo sul pannello.\nEsempio: M01", none},
    {"M02", "Fine programma", "Termina il programma e resetta.\nEsempio: M02", none},
    {"M03", "Mandrino orario (CW)", "Avvia il mandrino in senso orario alla velocità S.\nEsempio: M03 S1500",
     none},
    {"M04", "Mandrino antiorario (CCW)",
     "Avvia il mandrino in senso antiorario alla velocità S.\nEsempio: M04 S800", none},
    {"M05", "Arresto mandrino", "Ferma la rotazione del mandrino.\nEsempio: M05", none},
    {"M07", "Refrigerante nebulizzato (Mist)", "Attiva il refrigerante a nebulizzazione.\nEsempio: M07",
     none},
    {"M08", "Refrigerante ON", "Attiva il refrigerante esterno.\nEsempio: M08", none},
    {"M09", "Refrigerante OFF", "Disattiva tutti i circuiti refrigerante.\nEsempio: M09", none},
    {"M10", "Serraggio pinza/mandrino", "Chiude la pinza o le griffe sul pezzo.\nEsempio: M10", none},
    {"M11", "Apertura pinza/mandrino", "Apre la pinza o le griffe per lo scarico del pezzo.\nEsempio: M11",
     none},
    {"M13", "Utensile motorizzato CW", "Avvia l'utensile motorizzato in senso orario.\nEsempio: M13 S2000",
     liveTool},
    {"M14", "Utensile motorizzato CCW",
     "Avvia l'utensile motorizzato in senso antiorario.\nEsempio: M14 S2000", liveTool},
    {"M15", "Arresto utensile motorizzato", "Ferma l'utensile motorizzato.\nEsempio: M15", liveTool},
    {"M19", "Orientamento mandrino", "Porta il mandrino a una posizione angolare fissa.\nEsempio: M19",
     cAxis},
    {"M20", "Rilascio orientamento mandrino", "Libera il mandrino orientato con M19.\nEsempio: M20", cAxis},
    {"M21", "Apertura contromandrino", "Apre la pinza del contromandrino.\nEsempio: M21", subSpindle},
    {"M23", "Utensile motorizzato 2 CW",
     "Avvia il secondo utensile motorizzato in senso orario.\nEsempio: M23 S1800", liveTool},
    {"M24", "Utensile motorizzato 2 CCW",
     "Avvia il secondo utensile motorizzato in senso antiorario.\nEsempio: M24 S1800", liveTool},
    {"M25", "Arresto utensile motorizzato 2", "Ferma il secondo utensile motorizzato.\nEsempio: M25",
     liveTool},
    {"M30", "Fine programma con reset",
     "Termina il programma, incrementa il contatore pezzi e torna all'inizio.\nEsempio: M30", none},
    {"M48", "Override velocità/avanzamento ON",
     "Abilita i potenziometri di override feed e velocità mandrino.\nDefault: override sempre "
     "abilitato.\nEsempio: "
     "M48 (ripristina controllo operatore)",
     none},
    {"M49", "Override velocità/avanzamento OFF",
     "Disabilita i potenziometri di override feed e velocità mandrino.\nIl programma gira ai valori F/S "
     "programmati, ignorando i potenziometri.\nEsempio: M49 (blocca override durante operazioni critiche)",
     none},
    {"M50", "Asse C mandrino ON", "Passa il mandrino in modo asse C (posizionamento angolare).\nEsempio: M50",
     cAxis},
    {"M51", "Asse C mandrino OFF", "Torna dal modo asse C alla rotazione normale.\nEsempio: M51", cAxis},
    {"M52", "Rotazione contromandrino ORARIA",
     "Avvia la rotazione oraria del contromandrino alla velocità S.\nEsempio: M52 S1500 (contromandrino a "
     "1500 "
     "giri CW)\nArresto: M05 dal canale 2 oppure M105.",
     subSpindle},
    {"M53", "Rotazione contromandrino ANTIORARIA",
     "Avvia la rotazione antioraria del contromandrino alla velocità S.\nEsempio: M53 S800 (contromandrino a "
     "800 "
     "giri CCW)\nArresto: M05 dal canale 2 oppure M105.",
     subSpindle},
    {"M54", "Asse C contromandrino ON", "Passa il contromandrino in modo asse C.\nEsempio: M54",
     subSpindleOrC},
    {"M55", "Asse C contromandrino OFF", "Torna dal modo asse C del contromandrino.\nEsempio: M55",
     subSpindleOrC},
    {"M68", "Serraggio contromandrino", "Chiude la pinza del contromandrino sul pezzo.\nEsempio: M68",
     subSpindle},
    {"M69", "Apertura contromandrino", "Apre la pinza del contromandrino.\nEsempio: M69", subSpindle},
    {"M84", "Apertura porte cabina",
     "Apre le porte della cabina (visibile nel 3D).\nEsempio: M84 (a fine ciclo, per lo scarico pezzo)",
     none},
    {"M85", "Chiusura porte cabina",
     "Chiude le porte della cabina (visibile nel 3D).\nEsempio: M85 (prima del cycle start)", none},
    {"M80", "Blocco asse B", "Blocca l'asse B nella posizione raggiunta.\nEsempio: M80", bAxis},
    {"M81", "Sblocco asse B", "Sblocca l'asse B per la rotazione.\nEsempio: M81", bAxis},
    {"M86", "Refrigerante interno testa ON",
     "Attiva il refrigerante attraverso l'utensile motorizzato.\nEsempio: M86", liveTool},
    {"M87", "Refrigerante interno testa OFF",
     "Disattiva il refrigerante attraverso l'utensile motorizzato.\nEsempio: M87", liveTool},
    {"M88", "Refrigerante interno contromandrino ON",
     "Attiva il refrigerante interno del contromandrino.\nEsempio: M88", subSpindle},
    {"M89", "Refrigerante interno contromandrino OFF",
     "Disattiva il refrigerante interno del contromandrino.\nEsempio: M89", subSpindle},
    {"M96", "Salto condizionato avanti", "Se segnale skip attivo, salta a label P.\nEsempio: M96 P100", none},
    {"M97", "Salto condizionato indietro",
     "Se segnale skip attivo, salta indietro a label P.\nEsempio: M97 P100", none},
    {"M98", "Chiamata sottoprogramma",
     "Chiama un sottoprogramma (subprogram) per un numero di ripetizioni.\nP = numero programma, L = "
     "ripetizioni "
     "(default 1).\nEsempio: M98 P1234 (chiama O1234 una volta)\nEsempio: M98 P1234 L3 (chiama O1234 tre "
     "volte)\nIl sottoprogramma termina con M99.",
     none},
    {"M99", "Ritorno dal sottoprogramma",
     "Termina il sottoprogramma e ritorna al programma chiamante.\nSe usato nel programma principale: torna "
     "all'inizio (loop).\nEsempio (fine sottoprogramma): M99\nEsempio (loop principale): M99 (riparte da O "
     "programma principale)",
     none},
    {"M103", "Contromandrino CW", "Avvia il contromandrino in senso orario.\nEsempio: M103 S1200",
     subSpindle},
    {"M104", "Contromandrino CCW", "Avvia il contromandrino in senso antiorario.\nEsempio: M104 S1200",
     subSpindle},
    {"M105", "Arresto contromandrino", "Ferma il contromandrino.\nEsempio: M105", subSpindle},
    {"M108", "Refrigerante contromandrino ON",
     "Attiva il refrigerante sul lato contromandrino.\nEsempio: M108", subSpindle},
    {"M109", "Refrigerante contromandrino OFF",
     "Disattiva il refrigerante sul lato contromandrino.\nEsempio: M109", subSpindle},
    {"M113", "Contromandrino CW + refrigerante",
     "Avvia il contromandrino in senso orario e il suo refrigerante.\nEsempio: M113 S1000", subSpindle},
    {"M114", "Contromandrino CCW + refrigerante",
     "Avvia il contromandrino in senso antiorario e il suo refrigerante.\nEsempio: M114 S1000", subSpindle},
    {"M123", "Utensile motorizzato 2 CW (esteso)",
     "Secondo utensile motorizzato in senso orario, forma estesa.\nEsempio: M123 S1500", liveTool},
    {"M124", "Utensile motorizzato 2 CCW (esteso)",
     "Secondo utensile motorizzato in senso antiorario, forma estesa.\nEsempio: M124 S1500", liveTool},
    {"M125", "Arresto utensile motorizzato 2 (esteso)",
     "Ferma il secondo utensile motorizzato, forma estesa.\nEsempio: M125", liveTool},
    {"M165", "Sensore termico ON", "Attiva la compensazione termica della macchina.\nEsempio: M165", none},
    {"M166", "Sensore termico OFF", "Disattiva la compensazione termica della macchina.\nEsempio: M166",
     none},
    {"M203", "Utensile motorizzato CW (Fanuc)",
     "Utensile motorizzato in senso orario, forma Fanuc.\nEsempio: M203 S2000", liveTool},
    {"M204", "Utensile motorizzato CCW (Fanuc)",
     "Utensile motorizzato in senso antiorario, forma Fanuc.\nEsempio: M204 S2000", liveTool},
    {"M205", "Arresto utensile motorizzato (Fanuc)",
     "Ferma l'utensile motorizzato, forma Fanuc.\nEsempio: M205", liveTool},
    {"M500", "Sincronizzazione canale 1→2", "Canale 1 attende che canale 2 raggiunga M501.", multiCh},
    {"M501", "Sincronizzazione canale 2→1", "Canale 2 attende che canale 1 raggiunga M500.", multiCh},
    {"M901", "Reset 5 assi", "Reset del sistema a 5 assi (piano inclinato G68.1).", fiveAxis},
};

}  // namespace

// The span takes its length, 46, from the array type, so there is no separate count to keep in
// step. The rows have static storage, and filterMachineCodes() hands out pointers straight into
// them; those pointers outlive the vector that carried them and stay valid until the program ends.
std::span<const MachineCodeEntry> latheGCodeTable() { return kLatheG; }
// latheKeyTables() walks this table after the G one and puts both into the same two maps, keyed by
// the code text. The leading letter keeps the two sets of keys apart, which gives 46 + 61 = 107
// entries in each map. The array has internal linkage, so other source files reach it through this
// function.
std::span<const MachineCodeEntry> latheMCodeTable() { return kLatheM; }

}  // namespace dorvilex::codes::machine
