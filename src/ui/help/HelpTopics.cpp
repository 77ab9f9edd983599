/*
 * Defines the fixed help content: nine topics in the contents window's top-to-bottom order, and
 * thirteen captions for the toolbar legend. Each topic gives the link's caption and object name,
 * the topic window's heading, the icon beside that heading, the window's outer height and the text
 * box's height in twips, and the text. HelpMain reads caption and labelName to build its links,
 * and HelpViewer reads the rest when a link is chosen. The last topic has a text height of 0 and
 * an empty text, which makes the viewer show the legend instead of the box. Its window height of
 * 5820 twips is the tallest of the nine.
 */
#include "ui/help/HelpTopics.h"

namespace quiddex {

// Each text is written as the pieces it was composed of; adjacent literals join with nothing
// between them.
const std::array<HelpTopic, 9> kHelpTopics = {{
    {"Creating a New Card", "Label3", "Adding A New Card", HelpIcon::Add, 1920, 735,
     "     To add a new card select 'Edit' from the"
     " menu, then 'Add Card' or click the white, document button on the"
     " toobar."
     "\r\n"},
    {"Creating a New File", "Label2", "Creating A New File", HelpIcon::None, 1900, 760,
     "     From the menu select 'File', then "
     "'New' and type the name of the file in the New File dialogue box. Quiddex automatically "
     "adds the '.quidx' extention."},
    {"Deleting a Card", "Label4", "Deleting A Card", HelpIcon::Delete, 1800, 615,
     "     To delete a card, select it's title in the "
     "list box, then click the delete button or press the Delete Key."
     "\r\n"},
    {"Deleting a File", "Label7", "Deleting A File", HelpIcon::None, 2040, 900,
     "     From the menu select 'File', 'Delete' to"
     " open the File Delete Dialogue Box. Browse the directory to  find"
     " the file you want to delete and select 'Delete This File' or double click the file name."},
    {"Importing a *.CRD", "Label10", "Importing A *.crd File", HelpIcon::None, 4860, 3735,
     "     From the menu select 'File', 'Import *.crd' to"
     " start the 'Open *.crd File to Import' dialogue box. Browse to find the file"
     " you want to import, highlight it and select 'Open'. This starts the Import"
     " Manager with the file you selected, choose 'import' to begin the import process."
     "\r\n"
     "     If the file you chose to import contains more than 255 cards, enter the"
     " correct number of cards in the 'Total Cards To Import' input box. (This box"
     " will pop-up at the beginning of the import process.)"
     "\r\n"
     "\r\n"
     "TIPS"
     "\r\n"
     "\r\n"
     "1. Besure there are no blank cards in the file you are importing, either titles, contents or both."
     "\r\n"
     "\r\n"
     "2. If any cards are completely or nearly filled with text, split these cards into 2 or more cards."},
    {"Exporting", "Label9", "Exporting Cards To A Text File", HelpIcon::None, 1925, 740,
     "     Select 'File', then 'Export *.txt' from the"
     " menu to export all cards to a *.txt file. This is a great way back up"
     " your files!"
     "\r\n"},
    {"Phone Call", "Label5", "Dialing A Phone Number", HelpIcon::Phone, 2475, 1335,
     "     Place the phone number on the first line of"
     " the card file OR using the mouse, highlight the number and click the"
     " 'hand holding receiver' toolbar button."
     "\r\n"
     "     You can specify"
     " automatically adding a 1 for long distance and another number for an outside"
     " line by selected 'Options', then 'Phone Dialer' from the menu."},
    {"Setting a default file", "Label6", "Setting Your Default File", HelpIcon::None, 2300, 1145,
     "     Your default file opens automatically"
     " when Quiddex starts. To set a default file, from the menu select,"
     " 'Options', then 'Default File', browse the open file dialogue"
     " box to find your file, highlight it and select 'Set As The Default File'"
     "\r\n"},
    {"Tool Bar Buttons", "Label1", "Tool Bar Buttons", HelpIcon::None, 5820, 0, ""},
}};

// Captions for the toolbar legend, one per button. HelpViewer indexes this array with every index
// of kToolbarButtons, placing caption i beside the picture of button i, so this array must be at
// least as long as that list and in the same order.
const std::array<const char*, 13> kLegendCaptions = {
    "Add A New Card",
    "Open A File",
    "Close The Current File",
    "Delete The Current Card",
    "Cancel A Title Edit Or Card Add",
    "Save An Edited Title Or New Card",
    "Edit A Card Title",
    "Cut Selected Text To The Clipboard",
    "Copy Selected Text to The Clipboard",
    "Paste From The Clipboard",
    "See What's On The Clipboard",
    "Dial A Phone Number From A Card",
    "Print The Current Card",
};

}  // namespace quiddex
